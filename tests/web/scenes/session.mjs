// One reviewer's session on a page for a local file: comments at known frames, the reply file,
// and what the browser keeps across reloads and rounds.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { before, describe, test } from "node:test";

import {
  addComment, browserScene, isShown, readReply, rememberedVideos, seekPlayer, storage, texts, waitForVideo,
  waitUntil, writePage
} from "../support.mjs";

const draftKey = "vellumar-web-review-draft:page-1";
const themeKey = "vellumar-web-review-theme";
const nameKey = "vellumar-web-review-name";

describe("a reviewer's session", () => {
  const scene = browserScene("Interview.webm");
  let page;
  let pageURL;

  before(() => {
    page = scene.page;
    pageURL = writePage(scene.folder, { name: "Interview.mov", note: "Colour pass", round: 3, pageID: "page-1" });
  });

  test("writes two comments: one at the player's position, one at a typed timecode", async () => {
    await page.goto(pageURL);
    assert.equal(await page.isDisabled("#openAddCommentBtn"), true);
    await page.fill("#reviewerName", "  Ann/B:C  ");
    // A name alone is not enough: there is no video yet.
    assert.equal(await page.isDisabled("#openAddCommentBtn"), true);

    await page.setInputFiles("#videoFile", scene.videoPath);
    await waitForVideo(page);
    assert.equal(await isShown(page, "#filePicker"), false);
    assert.equal(await isShown(page, "#videoActions"), true);
    // Interview.webm for a project named Interview.mov is the same video.
    assert.equal(await isShown(page, "#videoMismatchWarning"), false);
    assert.equal(await page.isDisabled("#openAddCommentBtn"), false);
    await waitUntil(async () => (await rememberedVideos(page)).length === 1);
    assert.deepEqual(await rememberedVideos(page), ["Interview.mov"]);

    await seekPlayer(page, 1.0);
    await addComment(page, "Logo comes in too early");
    await addComment(page, "Cut the pause\nafter this line", "00:00:03:10");

    assert.deepEqual(await texts(page, "#newList .tc"), ["00:00:01:00", "00:00:03:10"]);
    assert.deepEqual(await texts(page, "#newList .comment-text"),
      ["Logo comes in too early", "Cut the pause\nafter this line"]);
    assert.equal(await page.textContent("#newCount"), "2");
    assert.equal(await page.isDisabled("#downloadBtn"), false);
    assert.equal(await isShown(page, "#downloadHint"), false);
    assert.equal(await isShown(page, "#removeAllBtn"), true);
  });

  test("downloads a reply file named for the round, the reviewer and the day", async () => {
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#downloadBtn")]);
    const today = await page.evaluate(() => {
      const now = new Date();
      const two = (value) => String(value).padStart(2, "0");
      return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
    });
    const replyName = download.suggestedFilename();
    assert.equal(replyName, `Interview_R03_Ann-B-C_${today}.vellumarreview`);
    const replyPath = path.join(scene.folder, replyName);
    await download.saveAs(replyPath);

    const reply = readReply(replyPath);
    assert.deepEqual(reply, {
      version: 1,
      name: "Interview.mov",
      frameRate: [25, 1, "25"],
      totalFrames: 2500,
      roundNumber: 3,
      roundNote: "Colour pass",
      roundDate: "2026-12-15T14:04:05Z",
      comments: [
        { index: 0, frame: 25, text: "Logo comes in too early", commenter: "Ann/B:C", completed: false,
          hasRound: false },
        { index: 1, frame: 85, text: "Cut the pause\nafter this line", commenter: "Ann/B:C", completed: false,
          hasRound: false }
      ]
    });

    // The layout of the file itself: the keys in their order, two-space indentation, and
    // each comment with exactly its frame, text and commenter.
    const text = fs.readFileSync(replyPath, "utf8");
    const raw = JSON.parse(text);
    assert.deepEqual(Object.keys(raw), [
      "version", "name", "frameRateNumerator", "frameRateDenominator", "frameRateLabel", "totalFrames", "width",
      "height", "roundNumber", "roundNote", "roundDate", "comments"
    ]);
    assert.equal(text, JSON.stringify(raw, null, 2));
    assert.deepEqual(raw.comments.map(Object.keys), [["frame", "text", "commenter"], ["frame", "text", "commenter"]]);
  });

  test("a reload keeps the draft, the theme, the name, the video and its position", async () => {
    await page.click("#themeDarkBtn");
    const before = await storage(page);
    assert.equal(before[themeKey], "dark");
    assert.equal(before[nameKey], "Ann/B:C");
    const draft = JSON.parse(before[draftKey]);
    assert.equal(draft.reviewerName, "  Ann/B:C  ");
    assert.deepEqual(draft.comments.map((comment) => comment.frame), [25, 85]);
    assert.equal(draft.position, 1);

    await page.reload();
    await waitForVideo(page);
    assert.equal(await page.getAttribute("html", "data-theme"), "dark");
    assert.equal(await page.getAttribute("#themeDarkBtn", "aria-pressed"), "true");
    assert.equal(await page.getAttribute("#themeSystemBtn", "aria-pressed"), "false");
    assert.equal(await page.inputValue("#reviewerName"), "  Ann/B:C  ");
    assert.deepEqual(await texts(page, "#newList .tc"), ["00:00:01:00", "00:00:03:10"]);
    assert.equal(await isShown(page, "#draftNote"), true);
    // The remembered video is back in the player without being chosen again, where the
    // reviewer left it.
    assert.equal(await page.isDisabled("#openAddCommentBtn"), false);
    await page.waitForFunction(() => document.getElementById("player").currentTime === 1);
    // So does a video chosen again with "Change video…".
    await seekPlayer(page, 2.0);
    await page.setInputFiles("#videoFile", scene.videoPath);
    await page.waitForFunction(() => {
      const video = document.getElementById("player");
      return video.readyState >= 1 && video.currentTime === 2;
    });
  });

  test("a name changed after the last comment survives a reload", async () => {
    await page.fill("#reviewerName", "Ann Lee");
    await page.waitForFunction((key) => JSON.parse(localStorage.getItem(key)).reviewerName === "Ann Lee", draftKey);
    await page.reload();
    assert.equal(await page.inputValue("#reviewerName"), "Ann Lee");
  });

  test("the page of the next round starts without comments but keeps the name and the video", async () => {
    const nextRound = writePage(scene.folder, { name: "Interview.mov", round: 4, pageID: "page-2" }, "r4.html");
    await page.goto(nextRound);
    await waitForVideo(page);
    assert.equal(await page.inputValue("#reviewerName"), "Ann Lee");
    assert.equal(await page.textContent("#newCount"), "0");
    assert.equal(await isShown(page, "#draftNote"), false);
    assert.equal(await page.isDisabled("#downloadBtn"), true);
    assert.equal(await page.getAttribute("html", "data-theme"), "dark");
  });

  test("removing comments: one by one without seeking, all after confirmation", async () => {
    await page.goto(pageURL);
    await waitForVideo(page);
    await seekPlayer(page, 2.0);
    await page.click("#newList li:first-child .remove-btn");
    assert.deepEqual(await texts(page, "#newList .tc"), ["00:00:03:10"]);
    assert.equal(await page.evaluate(() => document.getElementById("player").currentTime), 2.0);

    page.once("dialog", (dialog) => dialog.dismiss());
    await page.click("#removeAllBtn");
    assert.equal(await page.textContent("#newCount"), "1");

    page.once("dialog", (dialog) => dialog.accept());
    await page.click("#removeAllBtn");
    assert.equal(await page.textContent("#newCount"), "0");
    assert.equal(await page.inputValue("#reviewerName"), "Ann Lee");
    assert.deepEqual(JSON.parse((await storage(page))[draftKey]).comments, []);
  });

  test("clearing saved data forgets the name, the draft and the video but keeps the theme", async () => {
    await addComment(page, "One more", "00:00:00:05");
    // The player's time asks for a delayed save; clearing must not let it bring the draft back.
    await seekPlayer(page, 0.5);
    page.once("dialog", (dialog) => dialog.accept());
    await page.click("#clearDataBtn");
    assert.equal(await page.inputValue("#reviewerName"), "");
    assert.equal(await page.textContent("#newCount"), "0");
    assert.equal(await page.isDisabled("#openAddCommentBtn"), true);
    // The video stays in the player until the page is left.
    assert.equal(await isShown(page, "#player"), true);
    await new Promise((resolve) => setTimeout(resolve, 1200));
    assert.deepEqual(Object.keys(await storage(page)), [themeKey]);
    await waitUntil(async () => (await rememberedVideos(page)).length === 0);

    await page.reload();
    assert.equal(await isShown(page, "#filePicker"), true);
    assert.equal(await page.getAttribute("html", "data-theme"), "dark");
  });
});
