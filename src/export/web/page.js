// The review page's behaviour. Runs inside the page's own function, after its inputs
// (videoMode, the localized script texts, videoStoreLimit) and the timecode functions.
// Text from outside (project data, stored drafts, file names) reaches the page only through
// textContent, never as markup.

const draftKeyPrefix = "vellumar-web-review-draft:";
const themeKey = "vellumar-web-review-theme";
const nameKey = "vellumar-web-review-name";
const videoDatabaseName = "vellumar-web-review";
const videoDatabaseVersion = 2;
const videoStoreName = "videos";
const replyType = "application/json";

function byId(id) {
  return document.getElementById(id);
}

function show(element, shown) {
  if (element) {
    element.classList.toggle("hidden-el", !shown);
  }
}

function textOr(value, fallback) {
  return typeof value === "string" ? value : fallback;
}

function integerOr(value, fallback) {
  return Number.isSafeInteger(value) ? value : fallback;
}

// ---- Project data ----

function readProject() {
  try {
    const parsed = JSON.parse(byId("vellumar-data").textContent);
    if (parsed && typeof parsed === "object" && !Array.isArray(parsed)) {
      return parsed;
    }
  } catch (error) {
    // Unreadable data leaves a page without comments or round data.
  }
  return {};
}

const project = readProject();
const projectName = textOr(project.name, "");
const rateNumerator = integerOr(project.frameRateNumerator, 24);
const rateDenominator = integerOr(project.frameRateDenominator, 1);
const ratesUsable = rateNumerator > 0 && rateDenominator > 0;
const fps = ratesUsable ? rateNumerator / rateDenominator : 24;
const nominal = nominalRateOf(fps);
const roundNumber = integerOr(project.roundNumber, 0);
const draftKey = draftKeyPrefix + textOr(project.pageID, "");

// ---- Storage: every failure reads as nothing and writes as nothing ----

function storageGet(key) {
  try {
    return window.localStorage.getItem(key);
  } catch (error) {
    return null;
  }
}

function storageSet(key, value) {
  try {
    window.localStorage.setItem(key, value);
  } catch (error) {
    // Blocked storage: the page works, nothing survives a reload.
  }
}

function storageRemove(key) {
  try {
    window.localStorage.removeItem(key);
  } catch (error) {
    // As above.
  }
}

function isNewComment(value) {
  return value !== null && typeof value === "object"
    && Number.isSafeInteger(value.frame) && value.frame >= 0
    && typeof value.text === "string" && typeof value.commenter === "string";
}

// A draft is used only in the shape this page writes: anything else stored under the key
// (another version, a hand edit, a damaged value) is taken field by field or not at all.
function readDraft() {
  const stored = storageGet(draftKey);
  if (stored === null) {
    return null;
  }
  let parsed;
  try {
    parsed = JSON.parse(stored);
  } catch (error) {
    return null;
  }
  if (!parsed || typeof parsed !== "object" || Array.isArray(parsed)) {
    return null;
  }
  const draft = {
    reviewerName: typeof parsed.reviewerName === "string" ? parsed.reviewerName : "",
    comments: null,
    position: 0
  };
  if (Array.isArray(parsed.comments)) {
    draft.comments = parsed.comments.filter(isNewComment).map(function (comment) {
      return { frame: comment.frame, text: comment.text, commenter: comment.commenter };
    });
  }
  if (typeof parsed.position === "number" && Number.isFinite(parsed.position) && parsed.position > 0) {
    draft.position = parsed.position;
  }
  return draft;
}

// ---- Page state ----

const root = document.documentElement;
const nameField = byId("reviewerName");
const addButton = byId("openAddCommentBtn");
const newList = byId("newList");
const existingList = byId("existingList");
const draftNote = byId("draftNote");
const shareRow = byId("shareRow");
const dialog = byId("commentDialog");
const dialogTimecodeField = byId("dialogTimecodeField");
const dialogTextField = byId("dialogTextField");
const dialogAddButton = byId("dialogAddBtn");
const dialogWarning = byId("dialogTimecodeWarning");

let adapter = null;
let playerReady = false;
let newComments = [];
let shareSupported = false;
let saveTimer = null;

const draft = readDraft();
let lastPosition = draft ? draft.position : 0;

function saveDraft() {
  storageSet(draftKey, JSON.stringify({
    reviewerName: nameField.value,
    comments: newComments,
    position: lastPosition
  }));
}

// At most one save a second while the player reports time: later requests ride on the
// pending one.
function scheduleDraftSave() {
  if (saveTimer !== null) {
    return;
  }
  saveTimer = window.setTimeout(function () {
    saveTimer = null;
    saveDraft();
  }, 1000);
}

function cancelScheduledSave() {
  if (saveTimer !== null) {
    window.clearTimeout(saveTimer);
    saveTimer = null;
  }
}

// A page that is hidden or closed may never run its timer: what waits for it is saved now.
function savePendingDraft() {
  if (saveTimer !== null) {
    cancelScheduledSave();
    saveDraft();
  }
}

function seekToFrame(frame) {
  if (adapter) {
    adapter.setTime(timeOfFrame(frame, fps));
  }
}

function updateAddButton() {
  addButton.disabled = !(playerReady && nameField.value.trim() !== "");
}

// ---- Theme ----

const themeButtons = [
  [byId("themeSystemBtn"), "system"],
  [byId("themeLightBtn"), "light"],
  [byId("themeDarkBtn"), "dark"]
];

function applyTheme(theme) {
  const applied = theme === "light" || theme === "dark" ? theme : "system";
  if (applied === "system") {
    root.removeAttribute("data-theme");
  } else {
    root.setAttribute("data-theme", applied);
  }
  themeButtons.forEach(function (entry) {
    entry[0].setAttribute("aria-pressed", entry[1] === applied ? "true" : "false");
  });
}

themeButtons.forEach(function (entry) {
  entry[0].addEventListener("click", function () {
    storageSet(themeKey, entry[1]);
    applyTheme(entry[1]);
  });
});

// ---- Remembered video (local modes) ----

function openVideoDatabase() {
  return new Promise(function (resolve, reject) {
    if (!window.indexedDB) {
      reject(new Error("IndexedDB is not available"));
      return;
    }
    const request = window.indexedDB.open(videoDatabaseName, videoDatabaseVersion);
    request.onupgradeneeded = function () {
      const database = request.result;
      if (!database.objectStoreNames.contains(videoStoreName)) {
        database.createObjectStore(videoStoreName);
      }
    };
    request.onsuccess = function () { resolve(request.result); };
    request.onerror = function () { reject(request.error); };
    request.onblocked = function () { reject(new Error("The video store is blocked")); };
  });
}

// Runs one request on the video store; resolves with its result once the transaction is done.
function withVideoStore(mode, makeRequest) {
  return openVideoDatabase().then(function (database) {
    return new Promise(function (resolve, reject) {
      const transaction = database.transaction(videoStoreName, mode);
      const request = makeRequest(transaction.objectStore(videoStoreName));
      transaction.oncomplete = function () {
        database.close();
        resolve(request.result);
      };
      transaction.onabort = transaction.onerror = function () {
        database.close();
        reject(transaction.error);
      };
    });
  });
}

function rememberVideo(file) {
  if (file.size > videoStoreLimit) {
    return;
  }
  withVideoStore("readwrite", function (store) {
    return store.put(file, projectName);
  }).catch(function () {
    // Not remembered: the reviewer picks the file again next time.
  });
}

function forgetVideo() {
  withVideoStore("readwrite", function (store) {
    return store.delete(projectName);
  }).catch(function () {});
}

function storedVideo() {
  return withVideoStore("readonly", function (store) {
    return store.get(projectName);
  }).catch(function () {
    return null;
  });
}

function reducedVideoName(name) {
  return name.replace(/\.[^./\\]+$/, "").trim().toLowerCase();
}

// Advice only: the video plays either way. The length is not compared, since a project
// without a video may carry only an estimated one.
function checkVideoName(fileName) {
  const chosen = reducedVideoName(textOr(fileName, ""));
  const expected = reducedVideoName(projectName);
  show(byId("videoMismatchWarning"), chosen !== "" && expected !== "" && chosen !== expected);
}

function setUpLocalPlayer() {
  const video = byId("player");
  const picker = byId("filePicker");
  const fileInput = byId("videoFile");
  const unplayable = byId("videoUnplayable");
  let objectURL = null;
  let fileChosen = false;

  adapter = {
    currentTime: function () { return Promise.resolve(video.currentTime || 0); },
    setTime: function (seconds) { video.currentTime = seconds; }
  };
  video.addEventListener("timeupdate", function () {
    // Only a video that plays has a position: loading another one reports 0.
    if (!playerReady) {
      return;
    }
    lastPosition = video.currentTime || 0;
    scheduleDraftSave();
  });

  // The player is ready, and the file remembered, only once the browser has read the video:
  // a file it cannot play (a codec it lacks, a file that is no video) reports an error instead.
  function putInPlayer(file, remember) {
    const resumeAt = lastPosition;
    if (objectURL !== null) {
      URL.revokeObjectURL(objectURL);
    }
    const url = URL.createObjectURL(file);
    objectURL = url;
    fileChosen = true;
    playerReady = false;
    updateAddButton();
    show(unplayable, false);
    video.onloadedmetadata = function () {
      video.onloadedmetadata = null;
      show(video, true);
      show(byId("videoActions"), true);
      show(picker, false);
      playerReady = true;
      updateAddButton();
      if (resumeAt > 0) {
        video.currentTime = resumeAt;
      }
      if (remember) {
        rememberVideo(file);
      }
    };
    video.onerror = function () {
      if (video.src !== url) {
        return;
      }
      video.onloadedmetadata = null;
      show(video, false);
      show(byId("videoActions"), false);
      show(picker, true);
      show(unplayable, true);
      playerReady = false;
      updateAddButton();
      if (!remember) {
        // A remembered file that no longer plays is not offered again.
        forgetVideo();
      }
    };
    video.src = url;
    checkVideoName(file.name);
  }

  fileInput.addEventListener("change", function () {
    const file = fileInput.files && fileInput.files[0];
    if (file) {
      putInPlayer(file, true);
    }
  });
  byId("changeVideoBtn").addEventListener("click", function () {
    fileInput.click();
  });

  storedVideo().then(function (file) {
    // A file the reviewer chose meanwhile wins over the remembered one.
    if (file instanceof Blob && !fileChosen) {
      putInPlayer(file, false);
    }
  });
}

function setUpVimeoPlayer() {
  const frame = byId("player");
  if (!window.Vimeo || typeof window.Vimeo.Player !== "function" || !frame) {
    // The player API did not load: no player, so no comments can be added.
    return;
  }
  const player = new window.Vimeo.Player(frame);
  adapter = {
    currentTime: function () { return player.getCurrentTime(); },
    setTime: function (seconds) {
      Promise.resolve(player.setCurrentTime(seconds)).catch(function () {});
    }
  };
  playerReady = true;
  if (lastPosition > 0) {
    adapter.setTime(lastPosition);
  }
  player.on("timeupdate", function (data) {
    if (data && typeof data.seconds === "number" && Number.isFinite(data.seconds)) {
      lastPosition = data.seconds;
      scheduleDraftSave();
    }
  });
}

// ---- Existing comments ----

function formatRoundDate(text) {
  try {
    const date = new Date(text);
    return new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" }).format(date);
  } catch (error) {
    return "";
  }
}

// Line and paragraph separators in a comment break its line, as in the PDF report; the
// stylesheet keeps line feeds.
function displayText(text) {
  return text.replace(/[\u2028\u2029]/g, "\n");
}

function makeElement(tag, className, text) {
  const element = document.createElement(tag);
  if (className) {
    element.className = className;
  }
  if (text !== undefined) {
    element.textContent = text;
  }
  return element;
}

function existingRow(comment) {
  const frame = Number.isFinite(comment.frame) ? comment.frame : 0;
  const row = makeElement("li", comment.completed === true ? "seekable-row resolved" : "seekable-row");
  row.appendChild(makeElement("code", "tc", timecodeText(frame, nominal)));
  const body = makeElement("span", "comment-text");
  body.appendChild(makeElement("span", "who", textOr(comment.commenter, "")));
  body.appendChild(document.createTextNode(" " + displayText(textOr(comment.text, ""))));
  row.appendChild(body);
  if (comment.completed === true) {
    row.appendChild(makeElement("span", "resolved-badge", resolvedLabel));
  }
  row.addEventListener("click", function () { seekToFrame(frame); });
  return row;
}

function fillExistingList() {
  const comments = Array.isArray(project.comments)
    ? project.comments.filter(function (comment) { return comment !== null && typeof comment === "object"; })
    : [];
  existingList.replaceChildren();
  if (comments.length === 0) {
    existingList.appendChild(makeElement("li", "empty", noCommentsText));
    return;
  }
  const groups = [];
  const groupOfRound = new Map();
  let unrounded = null;
  comments.forEach(function (comment) {
    const hasRound = typeof comment.reviewRound === "number";
    let group = hasRound ? groupOfRound.get(comment.reviewRound) : unrounded;
    if (!group) {
      group = { round: hasRound ? comment.reviewRound : null, note: "", date: "", comments: [] };
      groups.push(group);
      if (hasRound) {
        groupOfRound.set(comment.reviewRound, group);
      } else {
        unrounded = group;
      }
    }
    if (group.note === "" && typeof comment.reviewRoundNote === "string") {
      group.note = comment.reviewRoundNote;
    }
    if (group.date === "" && typeof comment.reviewRoundDate === "string") {
      group.date = comment.reviewRoundDate;
    }
    group.comments.push(comment);
  });
  groups.sort(function (a, b) {
    if (a.round === null || b.round === null) {
      return (a.round === null) - (b.round === null);
    }
    return a.round - b.round;
  });
  const headed = groups.length > 1 || groups[0].round !== null;
  groups.forEach(function (group) {
    if (headed) {
      let heading = otherNotesHeading;
      if (group.round !== null) {
        heading = roundWord + " " + group.round;
        const date = group.date !== "" ? formatRoundDate(group.date) : "";
        if (date !== "") {
          heading += " \u2014 " + date;
        }
        if (group.note !== "") {
          heading += " \u2014 " + group.note;
        }
      }
      existingList.appendChild(makeElement("li", "group-heading", heading));
    }
    group.comments.forEach(function (comment) {
      existingList.appendChild(existingRow(comment));
    });
  });
}

// ---- New comments ----

function drawNewComments() {
  newList.replaceChildren();
  newComments.forEach(function (comment, position) {
    const row = makeElement("li", "seekable-row");
    row.appendChild(makeElement("code", "tc", timecodeText(comment.frame, nominal)));
    row.appendChild(makeElement("span", "comment-text", displayText(comment.text)));
    const remove = makeElement("button", "remove-btn", "\u00d7");
    remove.type = "button";
    remove.setAttribute("aria-label", removeLabel);
    remove.title = removeLabel;
    remove.addEventListener("click", function (event) {
      event.stopPropagation();
      newComments.splice(position, 1);
      saveDraft();
      drawNewComments();
    });
    row.appendChild(remove);
    row.addEventListener("click", function () { seekToFrame(comment.frame); });
    newList.appendChild(row);
  });
  const count = newComments.length;
  byId("newCount").textContent = String(count);
  byId("downloadBtn").disabled = count === 0;
  show(byId("downloadHint"), count === 0);
  show(byId("removeAllBtn"), count > 0);
  show(shareRow, count > 0 && shareSupported);
}

// ---- Comment dialog ----

function validateDialog() {
  const timecode = dialogTimecodeField.value.trim();
  const frame = frameFromTimecodeText(timecode, nominal);
  show(dialogWarning, timecode !== "" && frame === null);
  dialogAddButton.disabled = frame === null || dialogTextField.value.trim() === "";
}

function readPosition() {
  if (!adapter) {
    return;
  }
  Promise.resolve(adapter.currentTime()).then(function (seconds) {
    dialogTimecodeField.value = timecodeText(frameAtTime(Number(seconds), fps), nominal);
    validateDialog();
  }).catch(function () {});
}

function wireDialog() {
  addButton.addEventListener("click", function () {
    dialogTextField.value = "";
    readPosition();
    validateDialog();
    dialog.showModal();
    dialogTextField.focus();
  });
  byId("usePositionBtn").addEventListener("click", readPosition);
  dialogTimecodeField.addEventListener("input", validateDialog);
  dialogTextField.addEventListener("input", validateDialog);
  dialogAddButton.addEventListener("click", function () {
    const frame = frameFromTimecodeText(dialogTimecodeField.value.trim(), nominal);
    const text = dialogTextField.value.trim();
    if (frame === null || text === "") {
      return;
    }
    // Frames beyond the end are kept: the application moves them inside on import.
    newComments.push({ frame: frame, text: text, commenter: nameField.value.trim() });
    saveDraft();
    drawNewComments();
    dialog.close();
  });
  byId("dialogCancelBtn").addEventListener("click", function () { dialog.close(); });
}

// ---- Reply file ----

function replyText() {
  const reply = {
    version: 1,
    name: projectName,
    frameRateNumerator: ratesUsable ? rateNumerator : 24,
    frameRateDenominator: ratesUsable ? rateDenominator : 1,
    frameRateLabel: ratesUsable ? textOr(project.frameRateLabel, "") : "24",
    totalFrames: integerOr(project.totalFrames, 0),
    width: integerOr(project.width, 0),
    height: integerOr(project.height, 0),
    roundNumber: roundNumber,
    roundNote: textOr(project.roundNote, ""),
    roundDate: textOr(project.roundDate, ""),
    comments: newComments.map(function (comment) {
      return { frame: comment.frame, text: comment.text, commenter: comment.commenter };
    })
  };
  return JSON.stringify(reply, null, 2);
}

function replyFileName() {
  const reviewer = nameField.value.trim().replace(/[\\/:*?"<>|]/g, "-");
  const today = new Date();
  const date = [
    String(today.getFullYear()).padStart(4, "0"),
    twoDigits(today.getMonth() + 1),
    twoDigits(today.getDate())
  ].join("-");
  return textOr(project.fileNameBase, "Comments") + "_R" + twoDigits(roundNumber) + "_" + reviewer + "_" + date
    + ".vellumarreview";
}

function downloadReply() {
  const url = URL.createObjectURL(new Blob([replyText()], { type: replyType }));
  const link = document.createElement("a");
  link.href = url;
  link.download = replyFileName();
  document.body.appendChild(link);
  link.click();
  link.remove();
  // Some browsers read the object URL after the click returns.
  window.setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
}

function shareFailed() {
  shareSupported = false;
  show(shareRow, false);
}

function shareReply() {
  try {
    const file = new File([replyText()], replyFileName(), { type: replyType });
    navigator.share({
      files: [file],
      title: projectName + " \u2014 " + roundWord + " " + roundNumber
    }).catch(function (error) {
      if (!error || error.name !== "AbortError") {
        shareFailed();
      }
    });
  } catch (error) {
    shareFailed();
  }
}

function detectShareSupport() {
  try {
    if (typeof navigator.share !== "function" || typeof navigator.canShare !== "function") {
      return false;
    }
    const probe = new File([], "probe.vellumarreview", { type: replyType });
    return navigator.canShare({ files: [probe] }) === true;
  } catch (error) {
    return false;
  }
}

// ---- Clearing ----

function clearSavedData() {
  if (!window.confirm(clearDataConfirmText)) {
    return;
  }
  // A save still pending would bring the draft back.
  cancelScheduledSave();
  storageRemove(nameKey);
  storageRemove(draftKey);
  if (videoMode !== "vimeo") {
    forgetVideo();
  }
  nameField.value = "";
  newComments = [];
  lastPosition = 0;
  show(draftNote, false);
  drawNewComments();
  updateAddButton();
}

function removeAllComments() {
  if (!window.confirm(removeAllConfirmText)) {
    return;
  }
  newComments = [];
  saveDraft();
  show(draftNote, false);
  drawNewComments();
}

// ---- Start ----

applyTheme(storageGet(themeKey));
if (videoMode === "vimeo") {
  setUpVimeoPlayer();
} else {
  setUpLocalPlayer();
}
fillExistingList();
wireDialog();
shareSupported = detectShareSupport();

nameField.value = storageGet(nameKey) || "";
if (draft) {
  if (draft.reviewerName !== "") {
    nameField.value = draft.reviewerName;
  }
  if (draft.comments !== null) {
    newComments = draft.comments;
  }
  show(draftNote, newComments.length > 0);
}
nameField.addEventListener("input", function () {
  storageSet(nameKey, nameField.value.trim());
  updateAddButton();
  // The draft carries the name too, and a restored draft wins over the stored name.
  scheduleDraftSave();
});
byId("clearDataBtn").addEventListener("click", clearSavedData);
byId("removeAllBtn").addEventListener("click", removeAllComments);
byId("downloadBtn").addEventListener("click", downloadReply);
byId("shareFileBtn").addEventListener("click", shareReply);
window.addEventListener("pagehide", savePendingDraft);
document.addEventListener("visibilitychange", function () {
  if (document.visibilityState === "hidden") {
    savePendingDraft();
  }
});

updateAddButton();
drawNewComments();
