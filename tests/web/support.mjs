// Shared set-up of the browser tests: the C++ helper that writes pages, a test video made by
// ffmpeg, and a fresh headless chromium for each scene.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { after, before } from "node:test";

import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = process.env.VELLUMAR_SOURCE_DIR || path.resolve(here, "../..");
const helper = process.env.VELLUMAR_WEB_HELPER;
if (!helper) {
  throw new Error("VELLUMAR_WEB_HELPER is not set: run these tests through ctest");
}

export const timecodeCases = JSON.parse(
  fs.readFileSync(path.join(sourceDir, "tests/data/timecode-cases.json"), "utf8"));

function temporaryFolder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "vellumar-web-"));
}

function runHelper(args) {
  return execFileSync(helper, args, { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] });
}

function runModelHelper(args) {
  const modelHelper = process.env.VELLUMAR_MODEL_HELPER;
  if (!modelHelper) {
    throw new Error("VELLUMAR_MODEL_HELPER is not set: run these tests through ctest");
  }
  return execFileSync(modelHelper, args, { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] });
}

// What a page shows unless a test says otherwise: a 25 fps set at round 3 for a local file.
const defaultDescription = {
  name: "Interview.mov",
  rate: [25, 1, "25"],
  totalFrames: 2500,
  width: 1920,
  height: 1080,
  comments: [],
  video: { kind: "localFile" },
  round: 3,
  note: "",
  date: "2026-12-15T14:04:05Z",
  language: "en"
};

// Writes a page with the application's builder; returns its file URL. Each file is a page of
// its own (its file name is its identity) unless the description names one.
export function writePage(folder, description, fileName = "page.html") {
  const full = { ...defaultDescription, pageID: fileName, ...description };
  const descriptionPath = path.join(folder, fileName + ".json");
  const pagePath = path.join(folder, fileName);
  fs.writeFileSync(descriptionPath, JSON.stringify(full));
  runHelper(["page", descriptionPath, pagePath]);
  return pathToFileURL(pagePath).href;
}

// The application's timecode text of each frame at numerator/denominator.
export function applicationTimecodes(numerator, denominator, frames) {
  return JSON.parse(runHelper(["timecodes", String(numerator), String(denominator), ...frames.map(String)]));
}

// A reply file as the application's own reader sees it.
export function readReply(replyPath) {
  return JSON.parse(runHelper(["reply", replyPath]));
}

// The application's model exports the round 1 page of the CSV fixture for a local file and
// saves the document, both into the folder.
export function exportRound(folder) {
  const exported = JSON.parse(runModelHelper(["export", folder]));
  return { ...exported, pageURL: pathToFileURL(exported.page).href };
}

// The model opens the saved document, imports the reply and reports what it merged, what it
// said, what one undo leaves and how the next page would be named.
export function mergeReply(documentPath, replyPath) {
  return JSON.parse(runModelHelper(["merge", documentPath, replyPath]));
}

// A few seconds of testsrc2 at 25 fps in WebM, which every chromium build plays.
function makeVideo(folder, fileName) {
  const videoPath = path.join(folder, fileName);
  execFileSync("ffmpeg", [
    "-hide_banner", "-loglevel", "error", "-y",
    "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=4",
    "-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "8", "-threads", "1", "-b:v", "300k", "-g", "25",
    videoPath
  ]);
  return videoPath;
}

// Frames that show their own number: a white guard stripe, twelve stripes for the bits of the
// frame number (most significant first, white for 1) and a black guard, as in the media tests.
const numberBits = 12;

// 130 frames at 23.976 fps in WebM, whose millisecond timestamps fall short of the exact frame
// times on about half of the frames.
function makeNumberedVideo(folder, fileName) {
  const videoPath = path.join(folder, fileName);
  const stripe = `floor(X*${numberBits + 2}/W)`;
  const luma = `if(eq(${stripe},0),235,if(eq(${stripe},${numberBits + 1}),16,`
    + `if(gt(bitand(N,pow(2,${numberBits}-${stripe})),0),235,16)))`;
  execFileSync("ffmpeg", [
    "-hide_banner", "-loglevel", "error", "-y",
    "-f", "lavfi", "-i", `nullsrc=s=224x64:r=24000/1001,trim=end_frame=130,geq=lum='${luma}':cb=128:cr=128`,
    "-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "8", "-threads", "1", "-b:v", "400k", "-g", "24",
    "-pix_fmt", "yuv420p", videoPath
  ]);
  return videoPath;
}

// The number of the frame the local player shows, read from its picture.
export async function shownFrameNumber(page) {
  return page.evaluate((bits) => {
    const video = document.getElementById("player");
    const canvas = document.createElement("canvas");
    canvas.width = video.videoWidth;
    canvas.height = video.videoHeight;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    context.drawImage(video, 0, 0);
    const stripes = bits + 2;
    const lit = (stripe) => {
      const x = Math.floor((stripe + 0.5) * canvas.width / stripes);
      return context.getImageData(x, canvas.height >> 1, 1, 1).data[0] > 128;
    };
    if (!lit(0) || lit(stripes - 1)) {
      return null;
    }
    let number = 0;
    for (let bit = 1; bit <= bits; ++bit) {
      number = number * 2 + (lit(bit) ? 1 : 0);
    }
    return number;
  }, numberBits);
}

// Clicks an element that seeks the local player and waits until the seek is done.
export async function clickAndSeek(page, selector) {
  const seeked = page.evaluate(() => new Promise((resolve) => {
    document.getElementById("player").addEventListener("seeked", () => resolve(), { once: true });
  }));
  await page.click(selector);
  await seeked;
}

// One headless chromium serves every scene; Playwright starts it on a fresh profile folder of
// its own, and each scene gets a fresh browser context, so no storage passes between scenes.
let browserProcess = null;

function sharedBrowser() {
  browserProcess ??= chromium.launch({
    executablePath: process.env.VELLUMAR_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: [
      "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"
    ]
  });
  return browserProcess;
}

// Each test video is made once and copied under each name a scene asks for.
let videoFolder = null;
const madeVideos = new Map();

function videoCopy(make, folder, fileName) {
  videoFolder ??= temporaryFolder();
  if (!madeVideos.has(make)) {
    madeVideos.set(make, make(videoFolder, `${madeVideos.size}.webm`));
  }
  const copy = path.join(folder, fileName);
  fs.copyFileSync(madeVideos.get(make), copy);
  return copy;
}

function testVideoCopy(folder, fileName) {
  return videoCopy(makeVideo, folder, fileName);
}

export function numberedVideoCopy(folder, fileName) {
  return videoCopy(makeNumberedVideo, folder, fileName);
}

// Closes the browser and removes the video once every scene has run.
export async function endScenes() {
  if (browserProcess) {
    await (await browserProcess).close();
  }
  if (videoFolder) {
    fs.rmSync(videoFolder, { recursive: true, force: true });
  }
}

// The set-up of one suite: a folder for its pages, the test video under the given name, and
// a fresh browser context whose page must end without script errors; nothing may reach the
// network. The fields are filled in before the suite's first test runs.
export function browserScene(videoName) {
  const scene = {};
  before(async () => {
    scene.folder = temporaryFolder();
    if (videoName) {
      scene.videoPath = testVideoCopy(scene.folder, videoName);
    }
    scene.context = await (await sharedBrowser()).newContext({ acceptDownloads: true });
    await scene.context.route((url) => url.protocol !== "file:", (route) => route.abort());
    scene.page = await scene.context.newPage();
    scene.errors = [];
    scene.page.on("pageerror", (error) => scene.errors.push(error));
  });
  after(async () => {
    assert.deepEqual(scene.errors, []);
    await scene.context.close();
    fs.rmSync(scene.folder, { recursive: true, force: true });
  });
  return scene;
}

// Moves the local player to a time and waits until it is there.
export async function seekPlayer(page, seconds) {
  await page.evaluate((target) => new Promise((resolve) => {
    const video = document.getElementById("player");
    video.addEventListener("seeked", () => resolve(), { once: true });
    video.currentTime = target;
  }), seconds);
}

export async function waitForVideo(page) {
  await page.waitForFunction(() => {
    const video = document.getElementById("player");
    return video && !video.classList.contains("hidden-el") && video.readyState >= 1;
  });
}

// Adds a comment through the dialog: at the player position, or at a typed timecode.
export async function addComment(page, text, timecode) {
  if (timecode === undefined) {
    // The dialog keeps its last timecode; empty it so the read of the position shows.
    await page.$eval("#dialogTimecodeField", (field) => { field.value = ""; });
  }
  await page.click("#openAddCommentBtn");
  if (timecode === undefined) {
    await page.waitForFunction(() => document.getElementById("dialogTimecodeField").value !== "");
  } else {
    await page.fill("#dialogTimecodeField", timecode);
  }
  await page.fill("#dialogTextField", text);
  await page.click("#dialogAddBtn");
  await page.waitForFunction(() => !document.getElementById("commentDialog").open);
}

// Polls a condition that the page reaches asynchronously (IndexedDB, timers).
export async function waitUntil(condition) {
  for (let tries = 0; !(await condition()); ++tries) {
    if (tries >= 200) {
      throw new Error("the page never reached the expected state");
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export async function texts(page, selector) {
  return page.$$eval(selector, (elements) => elements.map((element) => element.textContent));
}

export async function isShown(page, selector) {
  return page.$eval(selector, (element) => !element.classList.contains("hidden-el"));
}

// The project names under which the page has remembered a video.
export async function rememberedVideos(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open("vellumar-web-review", 2);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      if (!database.objectStoreNames.contains("videos")) {
        database.close();
        resolve([]);
        return;
      }
      const keys = database.transaction("videos").objectStore("videos").getAllKeys();
      keys.onsuccess = () => {
        database.close();
        resolve(keys.result);
      };
      keys.onerror = () => reject(keys.error);
    };
  }));
}

export async function storage(page) {
  return page.evaluate(() => Object.fromEntries(
    Object.keys(localStorage).map((key) => [key, localStorage.getItem(key)])));
}
