// The Vimeo player behind the page's player adapter, and the share sheet, both with stand-ins:
// the tests reach no network and headless chromium on Linux has no share sheet.

import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  addComment, isShown, browserScene, storage, texts, waitForVideo, waitUntil, writePage
} from "../support.mjs";

// Enough of the Vimeo player API for the page: the time as a promise, seeking, time updates.
const fakeVimeoAPI = `
window.vimeo = { time: 0, seeks: [], handlers: {} };
window.Vimeo = {
  Player: function (element) {
    window.vimeo.element = element.id;
    this.getCurrentTime = () => Promise.resolve(window.vimeo.time);
    this.setCurrentTime = (seconds) => { window.vimeo.seeks.push(seconds); return Promise.resolve(seconds); };
    this.on = (event, handler) => { window.vimeo.handlers[event] = handler; };
  }
};`;

const vimeoPage = {
  name: "Interview.mov",
  video: { kind: "vimeo", link: "  https://vimeo.com/76979871/8272103f6e \n" },
  comments: [{ frame: 50, text: "Existing", commenter: "Ann" }]
};

describe("the Vimeo player and the share sheet", () => {
  const scene = browserScene("Interview.webm");

  test("without the Vimeo player API the page shows the comments but takes none", async () => {
    const { page } = scene;
    await page.goto(writePage(scene.folder, vimeoPage, "vimeo-offline.html"));
    assert.equal(await page.getAttribute("iframe#player", "src"),
      "https://player.vimeo.com/video/76979871?h=8272103f6e");
    assert.equal(await page.locator("#filePicker").count(), 0);
    await page.fill("#reviewerName", "Ann");
    assert.equal(await page.isDisabled("#openAddCommentBtn"), true);
    await page.click("#existingList li.seekable-row");
    assert.deepEqual(await texts(page, "#existingList .tc"), ["00:00:02:00"]);
  });

  test("with the Vimeo player the page reads and sets its time and remembers the position", async () => {
    const { context, page } = scene;
    await context.route("https://player.vimeo.com/api/player.js",
      (route) => route.fulfill({ contentType: "text/javascript", body: fakeVimeoAPI }));
    const pageURL = writePage(scene.folder, vimeoPage, "vimeo.html");
    await page.goto(pageURL);
    assert.equal(await page.evaluate(() => window.vimeo.element), "player");
    assert.deepEqual(await page.evaluate(() => window.vimeo.seeks), []);
    await page.fill("#reviewerName", "Ann");

    await page.evaluate(() => { window.vimeo.time = 2.0; });
    await addComment(page, "From the embed");
    assert.deepEqual(await texts(page, "#newList .tc"), ["00:00:02:00"]);

    // A tenth of a frame into frame 50 at 25 fps.
    await page.click("#existingList li.seekable-row");
    assert.deepEqual(await page.evaluate(() => window.vimeo.seeks), [50.1 / 25]);

    await page.evaluate(() => window.vimeo.handlers.timeupdate({ seconds: 3.5 }));
    const draft = async () => JSON.parse((await storage(page))["vellumar-web-review-draft:vimeo.html"]);
    await waitUntil(async () => (await draft()).position === 3.5);
    await page.reload();
    assert.deepEqual(await page.evaluate(() => window.vimeo.seeks), [3.5]);
    assert.deepEqual(await texts(page, "#newList .tc"), ["00:00:02:00"]);
  });

  test("the reply goes to the share sheet where the browser can share files", async () => {
    const { page } = scene;
    await page.addInitScript(() => {
      window.shared = [];
      window.shareAnswer = null;
      navigator.canShare = (data) => Array.isArray(data.files) && data.files.length === 1;
      navigator.share = (data) => {
        window.shared.push({
          title: data.title,
          files: data.files.map((file) => ({ name: file.name, type: file.type }))
        });
        const answer = window.shareAnswer;
        return answer === null ? Promise.resolve() : Promise.reject(new DOMException("no", answer));
      };
    });
    await page.goto(writePage(scene.folder, { name: "Interview.mov", round: 7 }, "share.html"));
    await page.setInputFiles("#videoFile", scene.videoPath);
    await waitForVideo(page);
    await page.fill("#reviewerName", "Ann");
    assert.equal(await isShown(page, "#shareRow"), false);
    await addComment(page, "Share me", "00:00:01:00");
    assert.equal(await isShown(page, "#shareRow"), true);

    await page.click("#shareFileBtn");
    await waitUntil(async () => (await page.evaluate(() => window.shared.length)) === 1);
    const [shared] = await page.evaluate(() => window.shared);
    assert.equal(shared.title, "Interview.mov \u2014 Round 7");
    assert.equal(shared.files.length, 1);
    assert.match(shared.files[0].name, /^Interview_R07_Ann_\d{4}-\d{2}-\d{2}\.vellumarreview$/);
    assert.equal(shared.files[0].type, "application/json");

    // Dismissing the sheet changes nothing; any other failure leaves only the download.
    await page.evaluate(() => { window.shareAnswer = "AbortError"; });
    await page.click("#shareFileBtn");
    await waitUntil(async () => (await page.evaluate(() => window.shared.length)) === 2);
    assert.equal(await isShown(page, "#shareRow"), true);
    await page.evaluate(() => { window.shareAnswer = "NotAllowedError"; });
    await page.click("#shareFileBtn");
    await waitUntil(async () => !(await isShown(page, "#shareRow")));
    await addComment(page, "Another", "00:00:02:00");
    assert.equal(await isShown(page, "#shareRow"), false);
    assert.equal(await page.isDisabled("#downloadBtn"), false);
  });
});
