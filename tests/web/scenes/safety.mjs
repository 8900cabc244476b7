// Text from outside the page (comment texts, names, the round note, a stored draft) is shown
// as text and never runs.

import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { addComment, browserScene, texts, waitForVideo, writePage } from "../support.mjs";

// Each would run script or add elements if it reached the page as markup.
const hostile = [
  "</script><script>window.pwned = 'data'</script>",
  "<img src=x onerror=\"window.pwned = 'img'\">",
  "<!--<script>window.pwned = 'comment'</script>",
  "\u2028\u2029 & &amp; &lt;b&gt; \"quoted\" 'single'"
];

describe("outside text on the page", () => {
  const scene = browserScene("clip.webm");

  test("comment texts, commenters, the name and the note full of markup stay inert text", async () => {
    const { page } = scene;
    const name = "<b>Cut</b> </script><script>window.pwned='name'</script>";
    const note = "<i>note</i> </title><script>window.pwned='note'</script>";
    const comments = hostile.map((text, index) => ({
      frame: index * 10, text, commenter: `<u onclick="window.pwned='who'">Ann ${index}</u>`,
      reviewRound: 1, reviewRoundNote: "<svg onload=\"window.pwned='round'\">"
    }));
    await page.goto(writePage(scene.folder, { name, note, comments }));

    assert.equal(await page.evaluate(() => window.pwned), undefined);
    assert.equal(await page.title(), `${name} \u2014 Round 3 \u2014 Review`);
    assert.equal(await page.textContent("h1"), `${name} Round 3`);
    assert.equal(await page.textContent(".round-note"), note);
    assert.deepEqual(await texts(page, "#existingList .who"), comments.map((comment) => comment.commenter));
    // Line and paragraph separators show as line breaks.
    assert.deepEqual(await texts(page, "#existingList .comment-text"),
      comments.map((comment) => `${comment.commenter} ${comment.text.replace(/[\u2028\u2029]/g, "\n")}`));
    assert.equal(await page.textContent("#existingList .group-heading"),
      "Round 1 \u2014 <svg onload=\"window.pwned='round'\">");
    // Nothing but the page's own elements: no image, frame, svg or script came out of the data.
    assert.equal(await page.locator("main img, main svg, main script, main u, main b, main iframe").count(), 0);
    assert.equal(await page.locator("script").count(), 2);

    // The reviewer's own texts too.
    await page.setInputFiles("#videoFile", scene.videoPath);
    await waitForVideo(page);
    await page.fill("#reviewerName", "<img src=x onerror=\"window.pwned='reviewer'\">");
    for (const text of hostile) {
      await addComment(page, text, "00:00:01:00");
    }
    assert.deepEqual(await texts(page, "#newList .comment-text"), hostile.map((text) => text.trim()));
    await page.reload();
    await waitForVideo(page);
    assert.deepEqual(await texts(page, "#newList .comment-text"), hostile.map((text) => text.trim()));
    assert.equal(await page.locator("main img, main svg, main script").count(), 0);
    assert.equal(await page.evaluate(() => window.pwned), undefined);
  });

  test("a stored draft is used only in the shape the page writes", async () => {
    const { page } = scene;
    const pageURL = writePage(scene.folder, { name: "clip.webm", pageID: "shape" }, "shape.html");
    const draftKey = "vellumar-web-review-draft:shape";
    await page.goto(pageURL);
    const restore = async (draft) => {
      await page.evaluate(([key, value]) => {
        localStorage.setItem("vellumar-web-review-name", "Stored name");
        localStorage.setItem(key, value);
      }, [draftKey, typeof draft === "string" ? draft : JSON.stringify(draft)]);
      await page.reload();
    };

    // Broken or foreign values: no comments, the stored name, no note, and the page still works.
    const foreign = [
      "{not json", "null", "[1, 2]", "\"text\"", { reviewerName: { html: "<b>x</b>" }, comments: "many" }
    ];
    for (const draft of foreign) {
      await restore(draft);
      assert.equal(await page.inputValue("#reviewerName"), "Stored name", JSON.stringify(draft));
      assert.equal(await page.textContent("#newCount"), "0");
      assert.equal(await page.isVisible("#draftNote"), false);
    }

    // Of a list, only the comments that have an integer frame, a text and a commenter are taken,
    // and only those three fields; a position that is not a number counts as 0.
    await restore({
      reviewerName: "Bea",
      position: "<b>9</b>",
      comments: [
        { frame: 50, text: "<b>kept</b>", commenter: "Bea", onclick: "x" },
        { frame: "50", text: "frame as text", commenter: "Bea" },
        { frame: 1.5, text: "fractional frame", commenter: "Bea" },
        { frame: -1, text: "negative frame", commenter: "Bea" },
        { frame: 60, text: ["not", "text"], commenter: "Bea" },
        { frame: 70, text: "no commenter" },
        null,
        7
      ]
    });
    assert.equal(await page.inputValue("#reviewerName"), "Bea");
    assert.deepEqual(await texts(page, "#newList .tc"), ["00:00:02:00"]);
    assert.deepEqual(await texts(page, "#newList .comment-text"), ["<b>kept</b>"]);
    assert.equal(await page.isVisible("#draftNote"), true);
    await page.setInputFiles("#videoFile", scene.videoPath);
    await waitForVideo(page);
    assert.equal(await page.evaluate(() => document.getElementById("player").currentTime), 0);
  });
});
