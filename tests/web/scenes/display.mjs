// What the page shows: timecodes equal to the application's, the dialog's reading of typed
// timecodes, the existing comments grouped by round, and the page's language.

import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  addComment, applicationTimecodes, isShown, browserScene, seekPlayer, texts,
  timecodeCases, waitForVideo, writePage
} from "../support.mjs";

describe("what the page shows", () => {
  const scene = browserScene("clip.webm");

  const rates = [
    { rate: [24000, 1001, "23.976"], fps: 24000 / 1001 },
    { rate: [25, 1, "25"], fps: 25 }
  ];
  const frames = [0, 1, 23, 24, 25, 1439, 1440, 86399, 86400, 2159999];
  // Player times within the test video, with the frames each stands on at the two rates.
  const playerTimes = [1.0, 2.5, 3.02];

  for (const { rate, fps } of rates) {
    test(`timecodes shown at ${rate[2]} equal the application's`, async () => {
      const { page } = scene;
      const comments = frames.map((frame) => ({ frame, text: `frame ${frame}`, commenter: "Ann" }));
      await page.goto(writePage(scene.folder, { name: "clip.webm", rate, comments }, `rate-${rate[2]}.html`));
      assert.deepEqual(await texts(page, "#existingList .tc"), applicationTimecodes(rate[0], rate[1], frames));

      await page.setInputFiles("#videoFile", scene.videoPath);
      await waitForVideo(page);
      await page.fill("#reviewerName", "Ann");
      const expected = [];
      for (const seconds of playerTimes) {
        await seekPlayer(page, seconds);
        await addComment(page, `at ${seconds} s`);
        expected.push(Math.round(seconds * fps));
      }
      assert.deepEqual(await texts(page, "#newList .tc"), applicationTimecodes(rate[0], rate[1], expected));

      // Clicking a row moves the player to its frame: the dialog then reads that frame back.
      const row = page.locator("#existingList li.seekable-row").nth(2);
      await row.click();
      await page.$eval("#dialogTimecodeField", (field) => { field.value = ""; });
      await page.click("#openAddCommentBtn");
      await page.waitForFunction(() => document.getElementById("dialogTimecodeField").value !== "");
      assert.equal(await page.inputValue("#dialogTimecodeField"), await row.locator(".tc").textContent());
      await page.click("#dialogCancelBtn");
      page.once("dialog", (dialog) => dialog.accept());
      await page.click("#clearDataBtn");
    });
  }

  test("the comment dialog accepts exactly the timecodes of the shared table", async () => {
    const { page } = scene;
    const byRate = new Map();
    for (const row of timecodeCases.textToFrame) {
      byRate.set(row.rate, [...(byRate.get(row.rate) || []), row]);
    }
    for (const [label, rows] of byRate) {
      const [numerator, denominator] = timecodeCases.rates[label];
      const rate = [numerator, denominator, label];
      await page.goto(writePage(scene.folder, { name: "clip.webm", rate }, `dialog-${label}.html`));
      await page.setInputFiles("#videoFile", scene.videoPath);
      await waitForVideo(page);
      await page.fill("#reviewerName", "Ann");
      await page.click("#openAddCommentBtn");
      await page.fill("#dialogTextField", "A note");
      // The dialog trims what is typed, so only rows without outer spaces read the same there.
      const typed = rows.filter((row) => row.text.trim() === row.text);
      const seen = await page.evaluate((values) => values.map((value) => {
        const field = document.getElementById("dialogTimecodeField");
        field.value = value;
        field.dispatchEvent(new Event("input"));
        return {
          addable: !document.getElementById("dialogAddBtn").disabled,
          warned: !document.getElementById("dialogTimecodeWarning").classList.contains("hidden-el")
        };
      }), typed.map((row) => row.text));
      typed.forEach((row, index) => {
        const frame = "pageFrame" in row ? row.pageFrame : row.frame;
        assert.deepEqual(seen[index], { addable: frame !== null, warned: frame === null && row.text !== "" },
          `'${row.text}' at ${label}`);
      });
      await page.fill("#dialogTimecodeField", " 00:00:01:00 ");
      await page.click("#dialogAddBtn");
      assert.deepEqual(await texts(page, "#newList .tc"), ["00:00:01:00"]);
      // An empty text keeps a valid timecode from being added.
      await page.click("#openAddCommentBtn");
      await page.fill("#dialogTimecodeField", "00:00:01:00");
      await page.fill("#dialogTextField", "   ");
      assert.equal(await page.isDisabled("#dialogAddBtn"), true);
      await page.click("#dialogCancelBtn");
      page.once("dialog", (dialog) => dialog.accept());
      await page.click("#clearDataBtn");
    }
  });

  test("existing comments are grouped by round, rounds first in order, with their notes", async () => {
    const { page } = scene;
    const comments = [
      { frame: 100, text: "no round", commenter: "Ann" },
      { frame: 50, text: "second round", commenter: "Bea", reviewRound: 2, reviewRoundNote: "Sound" },
      { frame: 75, text: "first round", commenter: "Cy", reviewRound: 1, reviewRoundDate: "not a date" },
      { frame: 80, text: "done", commenter: "Cy", reviewRound: 1, reviewRoundNote: "Grade", completed: true }
    ];
    await page.goto(writePage(scene.folder, { name: "clip.webm", comments }, "groups.html"));
    assert.deepEqual(await texts(page, "#existingList li"), [
      "Round 1 \u2014 Grade",
      "00:00:03:00Cy first round",
      "00:00:03:05Cy doneResolved",
      "Round 2 \u2014 Sound",
      "00:00:02:00Bea second round",
      "Other notes",
      "00:00:04:00Ann no round"
    ]);
    assert.deepEqual(await page.$$eval("#existingList li", (items) => items.map((item) => item.className)), [
      "group-heading", "seekable-row", "seekable-row resolved", "group-heading", "seekable-row", "group-heading",
      "seekable-row"
    ]);

    // A single group without a round needs no heading.
    const oneGroup = comments.slice(0, 1);
    await page.goto(writePage(scene.folder, { name: "clip.webm", comments: oneGroup }, "one-group.html"));
    assert.deepEqual(await texts(page, "#existingList li"), ["00:00:04:00Ann no round"]);
  });

  test("an Italian page declares its language and speaks Italian in its script texts too", async () => {
    const { page } = scene;
    const comments = [{ frame: 5, text: "fatto", commenter: "Ann", completed: true, reviewRound: 2 }];
    await page.goto(writePage(scene.folder, { name: "clip.webm", language: "it", comments }, "it.html"));
    assert.equal(await page.getAttribute("html", "lang"), "it");
    assert.equal(await page.textContent("#existingList .group-heading"), "Round 2");
    assert.equal(await page.textContent(".resolved-badge"), "Risolto");
    assert.equal(await page.textContent("#downloadBtn"), "Scarica i tuoi commenti");

    await page.goto(writePage(scene.folder, { name: "clip.webm", language: "it" }, "it-empty.html"));
    assert.deepEqual(await texts(page, "#existingList li.empty"), ["Ancora nessun commento."]);
    await page.goto(writePage(scene.folder, { name: "clip.webm" }, "en-empty.html"));
    assert.equal(await page.getAttribute("html", "lang"), "en");
    assert.deepEqual(await texts(page, "#existingList li.empty"), ["No comments yet."]);
  });
});
