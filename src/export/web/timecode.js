// Non-drop-frame timecode, by the same rules as the application, so the page shows the
// timecodes the editor sees and its replies land on the frames the reviewer meant.

// Frames in one timecode second: the rate rounded up, at least 1.
function nominalRateOf(fps) {
  return Math.max(1, Math.ceil(fps));
}

// String(-0) is "0", so a sign never shows on a zero field.
function twoDigits(value) {
  return String(value).padStart(2, "0");
}

// "HH:MM:SS:FF"; hours are not wrapped. Division truncates like the application's, so the
// fields of a negative frame keep their sign there too.
function timecodeText(frame, nominal) {
  const totalSeconds = Math.trunc(frame / nominal);
  const frames = frame % nominal;
  const hours = Math.trunc(totalSeconds / 3600);
  const minutes = Math.trunc(totalSeconds / 60) % 60;
  const seconds = totalSeconds % 60;
  return [hours, minutes, seconds, frames].map(twoDigits).join(":");
}

// The frame of "HH:MM:SS:FF", or null. Fields are read as the browser reads integers (leading
// spaces and a sign allowed, digits up to the first other character); a frame too large to
// count exactly is refused rather than rounded.
function frameFromTimecodeText(text, nominal) {
  const fields = String(text).split(":");
  if (fields.length !== 4) {
    return null;
  }
  const values = fields.map(function (field) { return parseInt(field, 10); });
  if (values.some(Number.isNaN)) {
    return null;
  }
  const hours = values[0];
  const minutes = values[1];
  const seconds = values[2];
  const frames = values[3];
  if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || frames < 0 || frames >= nominal) {
    return null;
  }
  const frame = (hours * 3600 + minutes * 60 + seconds) * nominal + frames;
  return Number.isSafeInteger(frame) ? frame : null;
}

// The frame shown at a player time: time x rate, halves rounded up, never below 0.
function frameAtTime(seconds, fps) {
  const frame = Math.round(seconds * fps);
  return Number.isFinite(frame) && frame > 0 ? frame : 0;
}

// The player time of a frame: a tenth of a frame past its start. A browser that rounds the
// time to its own timestamps would otherwise show the frame before on many frames of a
// fractional rate; the time still reads back as the same frame.
function timeOfFrame(frame, fps) {
  return (Math.max(0, frame) + 0.1) / fps;
}
