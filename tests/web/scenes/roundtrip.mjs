// The whole round trip with the real application model on both ends: the model exports the
// round 1 page and saves its document, a reviewer answers in the browser, and the model opens
// the document again and merges the reply as round 1.

import assert from "node:assert/strict";
import path from "node:path";
import { describe, test } from "node:test";

import { addComment, browserScene, exportRound, mergeReply, waitForVideo } from "../support.mjs";

describe("a review round trip", () => {
  const scene = browserScene("review.webm");

  test("the reply comes back as round 1 and the next page is round 2", async () => {
    const { page } = scene;
    const exported = exportRound(scene.folder);
    assert.equal(path.basename(exported.page), "review_R01_Review.html");

    await page.goto(exported.pageURL);
    await page.fill("#reviewerName", "Zoe");
    await page.setInputFiles("#videoFile", scene.videoPath);
    await waitForVideo(page);
    // 24 fps, as the project was imported.
    await addComment(page, "Sky too warm", "00:00:01:00");
    await addComment(page, "Hold this shot", "00:00:02:12");
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#downloadBtn")]);
    const replyPath = path.join(scene.folder, download.suggestedFilename());
    await download.saveAs(replyPath);

    const merged = mergeReply(exported.document, replyPath);
    assert.deepEqual(merged.merged, [
      { index: -1, frame: 24, round: 1, commenter: "Zoe", text: "Sky too warm" },
      { index: -2, frame: 60, round: 1, commenter: "Zoe", text: "Hold this shot" }
    ]);
    assert.equal(merged.notice, "Round 01 \u00b7 Zoe \u00b7 2 comments");
    assert.equal(merged.status, null);
    assert.equal(merged.error, null);
    assert.equal(merged.mergedAfterUndo, 0);
    assert.equal(merged.nextExportName, "review_R02_Review");
  });
});
