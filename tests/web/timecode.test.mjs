// The page's timecode functions, read from the page's own source, against the table of cases
// that the application's timecode test reads too.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import vm from "node:vm";

import { sourceDir, timecodeCases } from "./support.mjs";

const source = fs.readFileSync(path.join(sourceDir, "src/export/web/timecode.js"), "utf8");
const page = vm.runInNewContext(source
  + "\n({ nominalRateOf, timecodeText, frameFromTimecodeText, frameAtTime, timeOfFrame });");

function fpsOf(label) {
  const [numerator, denominator] = timecodeCases.rates[label];
  return numerator / denominator;
}

function pageAnswer(row) {
  return "pageFrame" in row ? row.pageFrame : row.frame;
}

test("frames become the application's timecode text", () => {
  for (const row of timecodeCases.frameToText) {
    const nominal = page.nominalRateOf(fpsOf(row.rate));
    assert.equal(page.timecodeText(row.frame, nominal), row.text, `frame ${row.frame} at ${row.rate}`);
  }
});

test("timecode text becomes the same frame, or none", () => {
  for (const row of timecodeCases.textToFrame) {
    const nominal = page.nominalRateOf(fpsOf(row.rate));
    assert.equal(page.frameFromTimecodeText(row.text, nominal), pageAnswer(row), `'${row.text}' at ${row.rate}`);
  }
});

test("player time becomes the nearest frame, halves up, never below 0", () => {
  for (const row of timecodeCases.secondsToFrame) {
    assert.equal(page.frameAtTime(row.seconds, fpsOf(row.rate)), pageAnswer(row), `${row.seconds} s at ${row.rate}`);
  }
  assert.equal(page.frameAtTime(Number.NaN, 25), 0);
});

test("seeking a frame lands inside it, on a time that reads back as that frame", () => {
  for (const label of Object.keys(timecodeCases.rates)) {
    const fps = fpsOf(label);
    for (const frame of [0, 1, 23, 24, 1439, 86399, 2159999]) {
      const seconds = page.timeOfFrame(frame, fps);
      assert.equal(page.frameAtTime(seconds, fps), frame, `frame ${frame} at ${label}`);
      assert.ok(seconds > frame / fps && seconds < (frame + 1) / fps, `frame ${frame} at ${label}`);
    }
  }
  assert.equal(page.timeOfFrame(-5, 25), page.timeOfFrame(0, 25));
});
