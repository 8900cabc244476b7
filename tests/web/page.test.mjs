// The browser tests of the web review page. The scenes share one chromium, each in a fresh
// browser context of its own.

import { after } from "node:test";

import { endScenes } from "./support.mjs";

import "./scenes/session.mjs";
import "./scenes/display.mjs";
import "./scenes/safety.mjs";
import "./scenes/players.mjs";
import "./scenes/video.mjs";
import "./scenes/roundtrip.mjs";

after(endScenes);
