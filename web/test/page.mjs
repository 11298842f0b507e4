// The page as a phone app, in Debian's Chromium driven by Playwright, at a phone's 390 x 844 CSS
// pixels, device scale 3, with touch:
//   - a plain static host (python3 -m http.server, no isolation headers): the page's service
//     worker adds them, the page reloads once by itself and plays; Chromium finds it installable;
//   - offline: after that one visit, the server stopped and the context offline, a reload plays;
//   - a file that fails to download: a plain sentence and a retry button that works once the
//     file is back;
//   - two tabs of one context: the second says the game is open elsewhere and offers to play
//     there; taking over saves the first tab's progress, stops it, and the second plays on with it;
//   - a command line over the driver's cap is refused before it reaches the module;
//   - a reload straight after a win comes back on the next level;
//   - held sideways (844 x 390): the canvas takes the page's width, and the board's balls, measured
//     from the `board` answer's screen positions, are at least as large as upright on the same
//     phone; turning it upright and back in the middle of a level keeps the level and its state.
// Screenshots of each land in OUT_FOLDER.
//
//   node web/test/page.mjs PAGE_FOLDER OUT_FOLDER
import { cpSync, mkdtempSync, renameSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS as ARGS, PHONE, fail, findChromium, serve } from './support.mjs';

const [pageFolder, outFolder] = process.argv.slice(2);
if (!pageFolder || !outFolder) {
  console.error('usage: page.mjs PAGE_FOLDER OUT_FOLDER');
  process.exit(2);
}
mkdirSync(outFolder, { recursive: true });
const SIDEWAYS = { ...PHONE, viewport: { width: 844, height: 390 } };




// Polls the page (across its own reloads) until `predicate` holds.
async function until(page, predicate, what, timeout = 60000, arg = undefined) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    try {
      if (await page.evaluate(predicate, arg)) return;
    } catch {}  // the page was navigating
    await new Promise((r) => setTimeout(r, 100));
  }
  fail(`timed out waiting for ${what}`);
}

const playing = () => !!(window.huestack && window.huestack.firstFrameMs !== null && window.huestack.command({ cmd: 'board' }).ok);
// The page's notice, if it shows one, contains `text`.
const noticeSays = (text) => {
  const n = document.getElementById('notice');
  return !!n && !n.hidden && document.getElementById('notice-text').textContent.includes(text);
};
const noticeText = () => document.getElementById('notice-text').textContent;

async function command(page, json) {
  const answer = await page.evaluate((j) => window.huestack.command(j), json);
  if (!answer.ok) fail(`${JSON.stringify(json)}: ${answer.error}`);
  return answer;
}


async function plainHostAndOffline(figures) {
  const { server, address } = await serve(pageFolder, { plain: true });
  // A profile of its own: Chromium offers no install in a profile that keeps nothing.
  const profile = mkdtempSync(path.join(tmpdir(), 'huestack-chromium-'));
  const context = await chromium.launchPersistentContext(profile, { ...PHONE, executablePath: findChromium(), headless: true, args: ARGS });
  try {
    const page = context.pages()[0] || await context.newPage();
    let loads = 0;
    page.on('load', () => ++loads);
    await page.goto(address);
    await until(page, playing, 'the game on a plain static host');
    if (!(await page.evaluate(() => self.crossOriginIsolated))) fail('the page plays without isolation?');
    figures.plainHost = { loads };
    if (loads > 2) fail(`the page loaded ${loads} times on a plain host (one automatic reload at most)`);
    await page.screenshot({ path: path.join(outFolder, 'page-plain-host.png') });

    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) fail(`not installable: ${JSON.stringify(installabilityErrors)}`);
    figures.installable = true;

    // The worker has kept the files: no server, no network.
    server.kill();
    await context.setOffline(true);
    await page.reload();
    await until(page, playing, 'the game offline');
    await command(page, { cmd: 'tap_tube', index: 0 });
    figures.offline = true;
    await page.screenshot({ path: path.join(outFolder, 'page-offline.png') });
  } finally {
    await context.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}

async function missingFile(browser, figures) {
  const folder = mkdtempSync(path.join(tmpdir(), 'huestack-page-'));
  cpSync(pageFolder, folder, { recursive: true, filter: (f) => !f.endsWith('.a') && !f.includes('CMakeFiles') });
  for (const name of ['huestack.data', 'huestack.data.br', 'huestack.data.gz']) {
    renameSync(path.join(folder, name), path.join(folder, name + '.away'));
  }
  const { server, address } = await serve(folder);
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.goto(address);
    await until(page, noticeSays, 'the sentence about the missing file', 30000, 'huestack.data');
    const said = await page.evaluate(noticeText);
    const button = page.locator('#notice-button');
    if (!(await button.isVisible()) || (await button.textContent()) !== 'Try again') fail('no retry button');
    await page.screenshot({ path: path.join(outFolder, 'page-missing-file.png') });
    for (const name of ['huestack.data', 'huestack.data.br', 'huestack.data.gz']) {
      renameSync(path.join(folder, name + '.away'), path.join(folder, name));
    }
    await button.tap();
    await until(page, playing, 'the game after the retry');
    figures.missingFile = said;
  } finally {
    await context.close();
    server.kill();
    rmSync(folder, { recursive: true, force: true });
  }
}

async function twoTabs(browser, figures) {
  const { server, address } = await serve(pageFolder);
  const context = await browser.newContext(PHONE);
  try {
    const first = await context.newPage();
    await first.goto(address);
    await until(first, playing, 'the first tab');
    await command(first, { cmd: 'set', type: 'PlayerSecret', fields: { level: 6 } });

    const second = await context.newPage();
    await second.goto(address);
    await until(second, noticeSays, 'the second tab saying the game is open elsewhere', 60000, 'open in another tab');
    await second.screenshot({ path: path.join(outFolder, 'page-open-elsewhere.png') });
    if (await second.evaluate(() => window.huestack.started)) fail('the second tab started a game beside the first');

    await second.locator('#notice-button').tap();
    await until(second, playing, 'the second tab playing after taking over');
    await until(first, noticeSays, 'the first tab saying it handed over', 60000, 'playing in another tab');
    const savedByFirst = await first.evaluate(() => window.huestack.saved());
    const level = (await command(second, { cmd: 'record', type: 'PlayerSecret' })).record.level;
    if (level !== 6) fail(`the second tab plays level index ${level}, not the first tab's 6`);
    // The first tab writes nothing after it let go.
    await command(second, { cmd: 'pause' });
    await new Promise((r) => setTimeout(r, 1500));
    if ((await first.evaluate(() => window.huestack.saved())) !== savedByFirst) fail('the first tab saved after handing over');
    await first.screenshot({ path: path.join(outFolder, 'page-handed-over.png') });
    figures.handOver = { level };

    // A line over the cap is refused in the page; the game goes on.
    const long = await second.evaluate(() => window.huestack.command('{"cmd":"' + 'x'.repeat(1500000) + '"}'));
    if (long.ok || !/longer than/.test(long.error)) fail(`a 1.5 MB line was not refused: ${JSON.stringify(long).slice(0, 200)}`);
    await command(second, { cmd: 'board' });
    figures.longLine = long.error;
  } finally {
    await context.close();
    server.kill();
  }
}

// A win is saved at once: a reload straight after it, with no wait for the save, comes back on
// the next level.
async function reloadRightAfterAWin(browser, figures) {
  const { server, address } = await serve(pageFolder);
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.goto(address);
    await until(page, playing, 'the game');
    const level = (await command(page, { cmd: 'record', type: 'PlayerSecret' })).record.level;
    const { moves } = await command(page, { cmd: 'solve' });
    for (const [from, to] of moves) {
      await command(page, { cmd: 'tap_tube', index: from });
      await command(page, { cmd: 'frames', n: 30 });
      await command(page, { cmd: 'tap_tube', index: to });
      await command(page, { cmd: 'frames', n: 30 });
    }
    await command(page, { cmd: 'frames', n: 120 });
    if (!(await command(page, { cmd: 'board' })).won) fail('the level is not won after the solver\'s moves');
    await page.reload();
    await until(page, playing, 'the game after the reload');
    const after = (await command(page, { cmd: 'record', type: 'PlayerSecret' })).record.level;
    if (after !== level + 1) fail(`a reload right after the win of level index ${level} came back on ${after}`);
    figures.reloadAfterWin = { won: level, after };
  } finally {
    await context.close();
    server.kill();
  }
}

// The smallest on-screen distance between neighbouring balls of a tube, in canvas pixels: a
// ball's height as drawn (the camera looks down at the board at the same angle either way up).
function ballPitch(board) {
  let smallest = Infinity;
  board.ballScreenPositions.forEach((tube, i) => {
    if (!board.shown[i]) return;
    for (let k = 1; k < tube.length; ++k) {
      smallest = Math.min(smallest, Math.hypot(tube[k][0] - tube[k - 1][0], tube[k][1] - tube[k - 1][1]));
    }
  });
  return smallest;
}

const settle = (ms) => new Promise((r) => setTimeout(r, ms));

async function sideways(browser, figures) {
  const { server, address } = await serve(pageFolder);
  const context = await browser.newContext(SIDEWAYS);
  try {
    const page = await context.newPage();
    await page.goto(address);
    await until(page, playing, 'the game held sideways');
    const width = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
    if (width < SIDEWAYS.viewport.width - 1) fail(`held sideways the canvas is ${width} of ${SIDEWAYS.viewport.width} CSS pixels wide`);
    // A level past the tutorial, then boards of our own.
    await command(page, { cmd: 'set', type: 'PlayerSecret', fields: { level: 6 } });
    await command(page, { cmd: 'tap', path: 'GamePlayUI/TopButtons/buttonReplay' });
    await settle(3000);
    await command(page, { cmd: 'ad', action: 'close' });
    const measured = {};
    const pitch = async (viewport, landscapeRows) => {
      await command(page, { cmd: 'set', type: 'GameExtras', fields: { landscapeRows } });
      await page.setViewportSize(viewport);
      await settle(500);
      return Math.round(ballPitch(await command(page, { cmd: 'board' })) * 10) / 10;
    };
    for (const tubes of [3, 5, 8, 11, 14]) {
      const tubeData = [];
      for (let i = 0; i < tubes - 2; ++i) tubeData.push({ balls: [0, 1, 2, 3].map((k) => (i + k) % 12) });
      await command(page, { cmd: 'load_level', level: { numberTube: tubes, ballToRemove: 0, tubeData } });
      const m = { standardRows: await pitch(SIDEWAYS.viewport, false), sideways: await pitch(SIDEWAYS.viewport, true),
                  upright: await pitch(PHONE.viewport, true) };
      measured[tubes] = m;
      // Longer rows than the standard ones wherever those stack up, and from five tubes on about
      // the upright size (this phone is longer than 16:9: its sideways band is shorter).
      if (!(m.sideways >= m.standardRows * (tubes > 5 ? 1.5 : 1))) fail(`${tubes} tubes sideways: ${JSON.stringify(m)}`);
      if (tubes >= 5 && !(m.sideways >= 0.95 * m.upright)) fail(`${tubes} tubes sideways, against upright: ${JSON.stringify(m)}`);
    }
    figures.sidewaysBallPitch = measured;

    // In the middle of a level: a move made, a ball lifted.
    const tubeData = [];
    for (let i = 0; i < 6; ++i) tubeData.push({ balls: [0, 1, 2, 3].map((k) => (i + k) % 6) });
    await command(page, { cmd: 'load_level', level: { numberTube: 8, ballToRemove: 0, tubeData } });

    await page.setViewportSize(SIDEWAYS.viewport);
    await settle(500);
    for (const index of [0, 6, 1]) await command(page, { cmd: 'tap_tube', index });
    await settle(500);
    const state = (b) => JSON.stringify([b.tubes, b.lifted, b.moveCount, b.dimmed, b.tapEnabled, b.bonusShown]);
    const before = await command(page, { cmd: 'board' });
    if (before.lifted !== 1 || before.moveCount !== 1) fail(`the moves did not land: ${state(before)}`);
    await page.screenshot({ path: path.join(outFolder, 'page-sideways.png') });
    for (const viewport of [PHONE.viewport, SIDEWAYS.viewport]) {
      await page.setViewportSize(viewport);
      await settle(500);
      const after = await command(page, { cmd: 'board' });
      if (state(after) !== state(before)) fail(`turned to ${viewport.width} x ${viewport.height}: ${state(after)}, was ${state(before)}`);
      if (viewport === PHONE.viewport) {
        if (JSON.stringify(after.screenPositions) === JSON.stringify(before.screenPositions)) fail('upright, the board did not move');
        await page.screenshot({ path: path.join(outFolder, 'page-sideways-turned-upright.png') });
      }
    }
    // The history came along: undo puts the lifted ball back and takes the move back.
    await command(page, { cmd: 'tap', path: 'GamePlayUI/BottomButtons/buttonUndo' });
    await settle(300);
    const undone = await command(page, { cmd: 'board' });
    if (undone.moveCount !== 0 || undone.lifted !== null) fail(`undo after the turns: ${state(undone)}`);
    figures.sidewaysTurn = { kept: true };
  } finally {
    await context.close();
    server.kill();
  }
}

async function main() {
  const figures = {};
  await plainHostAndOffline(figures);
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: ARGS });
  try {
    await missingFile(browser, figures);
    await twoTabs(browser, figures);
    await reloadRightAfterAWin(browser, figures);
    await sideways(browser, figures);
    console.log(JSON.stringify(figures));
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error('page test: ' + e.message);
  process.exit(1);
});
