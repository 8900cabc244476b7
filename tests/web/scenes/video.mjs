// The local player as a reviewer meets it: clicks on comments show their own frames, a file
// the browser cannot play is refused in words, and what was typed survives closing the page.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

import {
  browserScene, clickAndSeek, isShown, numberedVideoCopy, rememberedVideos, shownFrameNumber, storage, waitForVideo,
  waitUntil, writePage
} from "../support.mjs";

const rate = [24000, 1001, "23.976"];

// A second of ProRes in a QuickTime file: a codec browsers do not decode.
function makeProRes(folder) {
  const proRes = path.join(folder, "Count.mov");
  execFileSync("ffmpeg", [
    "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=160x90:rate=24:duration=1",
    "-c:v", "prores_ks", "-profile:v", "0", proRes
  ]);
  return proRes;
}

describe("the local player", () => {
  const scene = browserScene();

  test("a click on a comment shows the picture of its frame", async () => {
    const { page } = scene;
    const videoPath = numberedVideoCopy(scene.folder, "Count.webm");
    // Frames in every part of the 1001/24000 s cycle, where millisecond timestamps round both ways.
    const frames = [1, 2, 3, 5, 7, 11, 13, 17, 24, 25, 29, 47, 48, 61, 71, 96, 100, 113, 119, 128];
    const comments = frames.map((frame) => ({ frame, text: `frame ${frame}`, commenter: "Ann" }));
    await page.goto(writePage(scene.folder, { name: "Count.mov", rate, totalFrames: 130, comments }, "count.html"));
    await page.setInputFiles("#videoFile", videoPath);
    await waitForVideo(page);

    const shown = [];
    for (let row = 0; row < frames.length; ++row) {
      await clickAndSeek(page, `#existingList li.seekable-row:nth-child(${row + 1})`);
      shown.push(await shownFrameNumber(page));
    }
    assert.deepEqual(shown, frames);
  });

  test("a file the browser cannot play is refused in words and never comes back", async () => {
    const { page } = scene;
    const notVideo = path.join(scene.folder, "Count.mp4");
    fs.writeFileSync(notVideo, "These are notes, not a video.\n");
    const proRes = makeProRes(scene.folder);
    const pageURL = writePage(scene.folder, { name: "Count.mov", rate }, "unplayable.html");
    await page.goto(pageURL);
    await page.fill("#reviewerName", "Ann");

    for (const file of [notVideo, proRes]) {
      await page.setInputFiles("#videoFile", file);
      await page.waitForFunction(() => !document.getElementById("videoUnplayable").classList.contains("hidden-el"));
      assert.equal(await page.textContent("#videoUnplayable"),
        "This browser can't play this file. Choose another copy of the video, for example an MP4 or a WebM.");
      // No comment at a position the reviewer cannot see.
      assert.equal(await page.isDisabled("#openAddCommentBtn"), true);
      assert.equal(await isShown(page, "#player"), false);
      assert.equal(await isShown(page, "#filePicker"), true);
    }

    // A playable video takes its place.
    await page.setInputFiles("#videoFile", numberedVideoCopy(scene.folder, "Count.webm"));
    await waitForVideo(page);
    assert.equal(await isShown(page, "#videoUnplayable"), false);
    assert.equal(await page.isDisabled("#openAddCommentBtn"), false);
    await waitUntil(async () => (await rememberedVideos(page)).length === 1);

    // A remembered file that no longer plays is refused once and then forgotten.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open("vellumar-web-review", 2);
      request.onsuccess = () => {
        const transaction = request.result.transaction("videos", "readwrite");
        transaction.objectStore("videos").put(new Blob(["not a video"], { type: "video/mp4" }), "Count.mov");
        transaction.oncomplete = () => { request.result.close(); resolve(); };
        transaction.onerror = () => reject(transaction.error);
      };
      request.onerror = () => reject(request.error);
    }));
    await page.reload();
    await page.waitForFunction(() => !document.getElementById("videoUnplayable").classList.contains("hidden-el"));
    assert.equal(await page.isDisabled("#openAddCommentBtn"), true);
    await waitUntil(async () => (await rememberedVideos(page)).length === 0);
    await page.reload();
    assert.equal(await isShown(page, "#filePicker"), true);
    assert.equal(await isShown(page, "#videoUnplayable"), false);

    // In the page's language.
    await page.goto(writePage(scene.folder, { name: "Count.mov", rate, language: "it" }, "unplayable-it.html"));
    await page.setInputFiles("#videoFile", notVideo);
    await page.waitForFunction(() => !document.getElementById("videoUnplayable").classList.contains("hidden-el"));
    assert.equal(await page.textContent("#videoUnplayable"),
      "Questo browser non riesce a riprodurre il file. Scegli un'altra copia del video, per esempio un MP4 o un WebM.");
  });

  test("a name typed just before the page is closed comes back", async () => {
    const { context } = scene;
    const pageURL = writePage(scene.folder, { name: "Count.mov", rate, pageID: "closing" }, "closing.html");
    const draftKey = "vellumar-web-review-draft:closing";
    const first = await context.newPage();
    await first.goto(pageURL);
    await first.fill("#reviewerName", "Ann");
    await first.waitForFunction((key) => JSON.parse(localStorage.getItem(key) || "{}").reviewerName === "Ann",
      draftKey);

    // Closed at once, well within the second the page waits before saving on its own.
    await first.fill("#reviewerName", "Ann Lee");
    await first.close();

    const second = await context.newPage();
    await second.goto(pageURL);
    assert.equal(await second.inputValue("#reviewerName"), "Ann Lee");
    assert.equal(JSON.parse((await storage(second))[draftKey]).reviewerName, "Ann Lee");
    await second.close();
  });

  test("line and paragraph separators in a comment break its line", async () => {
    const { page } = scene;
    const comments = [{ frame: 5, text: "one\u2028two\u2029three", commenter: "Ann" }];
    await page.goto(writePage(scene.folder, { name: "Count.mov", rate, comments }, "separators.html"));
    const lines = await page.$eval("#existingList .comment-text", (element) => {
      const range = document.createRange();
      range.selectNodeContents(element);
      return new Set(Array.from(range.getClientRects(), (rect) => Math.round(rect.top))).size;
    });
    assert.equal(lines, 3);
  });
});
