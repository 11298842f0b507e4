// The browser test of the web build: Debian's Chromium (WebGL 2 on SwiftShader) driven by
// Playwright. It opens the page, plays the first tutorial level with taps where the tubes are
// drawn (the driver in the page only tells where they are and what they hold), checks
// the win screen, reloads and finds the next level kept, then finds a dealt level a move in kept
// over a reload and a closed tab, and makes a move by keys and reads it in the accessibility tree
// (the live region the game speaks into). It writes a screenshot and the page's
// figures (first frame, download size, frame time) as JSON lines.
//
//   node web/test/play.mjs PAGE_FOLDER OUT_FOLDER
//
// HUESTACK_CHROMIUM names the browser (else chromium on PATH). With HUESTACK_NATIVE naming the
// desktop program, one driver scenario also runs in `huestack --headless` and in the page, and
// their answers must agree.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, readdirSync, statSync, writeFileSync, mkdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, fail, findChromium, serve } from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const [pageFolder, outFolder] = process.argv.slice(2);
if (!pageFolder || !outFolder) {
  console.error('usage: play.mjs PAGE_FOLDER OUT_FOLDER');
  process.exit(2);
}
mkdirSync(outFolder, { recursive: true });




// What the page downloads, gzipped as a server would send it.
function downloadSize() {
  let raw = 0, gzipped = 0, brotli = 0;
  const files = ['index.html', 'huestack.js', 'huestack.wasm', 'huestack.data', 'huestack.worker.js', 'sw.js',
                 'manifest.webmanifest', 'icons/huestack-48.png'];
  for (const name of files) {
    const bytes = readFileSync(path.join(pageFolder, name));
    raw += bytes.length;
    gzipped += gzipSync(bytes, { level: 9 }).length;
    // The build's own brotli copies, as scripts/web-serve sends them (an icon is sent as it is).
    try {
      brotli += statSync(path.join(pageFolder, name + '.br')).size;
    } catch {
      brotli += bytes.length;
    }
  }
  return { raw, gzipped, brotli };
}

async function waitFor(page, predicate, arg, what, timeout = 60000) {
  try {
    return await page.waitForFunction(predicate, arg, { timeout, polling: 100 });
  } catch (e) {
    fail(`timed out waiting for ${what}`);
  }
}

async function command(page, json) {
  const answer = await page.evaluate((j) => window.huestack.command(j), json);
  if (!answer.ok) fail(`${JSON.stringify(json)}: ${answer.error}`);
  return answer;
}

// The canvas pixel ([x, y] from the top-left, in framebuffer pixels) as a page position.
async function pagePoint(page, pixel) {
  return page.evaluate(([x, y]) => {
    const canvas = document.getElementById('canvas');
    const r = canvas.getBoundingClientRect();
    return [r.left + x * r.width / canvas.width, r.top + y * r.height / canvas.height];
  }, pixel);
}

// A solution of the board as it stands, from the driver's solver (the moves are then clicked).
async function solution(page) {
  const answer = await command(page, { cmd: 'solve' });
  if (!answer.solvable || !answer.moves) fail(`the level is not solvable: ${JSON.stringify(answer)}`);
  return answer.moves;
}

async function clickTube(page, index) {
  const board = await command(page, { cmd: 'board' });
  const pixel = board.screenPositions[index];
  if (!pixel) fail(`tube ${index} is not on the screen`);
  const [x, y] = await pagePoint(page, pixel);
  await page.touchscreen.tap(x, y);
}

async function settle(page, frames = 2) {
  // Real frames of the page: the browser's own animation frames.
  await page.evaluate((n) => new Promise((done) => {
    let left = n;
    const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), frames);
}

// A scenario both drivers take: a level of their own, a move, the board after it.
const SCENARIO = [
  { cmd: 'load_level', level: { numberTube: 4, ballToRemove: 1, tubeData: [{ balls: [0, 1, 0, 1] }, { balls: [1, 0, 1, 0] }, { balls: [] }, { balls: [] }] } },
  { cmd: 'tap_tube', index: 0 },
  { cmd: 'frames', n: 60 },
  { cmd: 'tap_tube', index: 2 },
  { cmd: 'frames', n: 120 },
  { cmd: 'board' },
];

// What must agree: everything but where things are drawn (the screens differ in size) and the
// level's number (the page has played one).
function comparable(answer) {
  const { screenPositions, ballScreenPositions, level, ...rest } = answer;
  return rest;
}

function nativeAnswers(program) {
  const data = mkdtempSync(path.join(tmpdir(), 'huestack-native-'));
  try {
    const out = execFileSync(program, ['--headless', '--data-dir', data],
                             { input: SCENARIO.map((c) => JSON.stringify(c)).join('\n') + '\n', encoding: 'utf8',
                               stdio: ['pipe', 'pipe', 'ignore'] });
    return out.trim().split('\n').map((line) => JSON.parse(line));
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

// The ball looks' names, in the palette's order (docs/palette.md).
const COLOUR_NAMES = ['red', 'ice blue', 'yellow', 'blue', 'pink', 'green', 'teal', 'peach', 'khaki', 'sky blue',
                      'magenta', 'silver'];

// Play by keys, heard: the canvas has a role and a name, the level's board is said when it
// starts, and a move made with the digit keys is said in the live region, as the accessibility
// tree shows them.
async function keysHeard(page) {
  await page.focus('#canvas');
  await waitFor(page, () => document.getElementById('spoken').textContent.includes('Level '), undefined,
                'the board said in the live region');
  const board = await command(page, { cmd: 'board' });
  const usable = (b, i) => b.shown[i] && b.tapEnabled[i];
  const from = board.tubes.findIndex((balls, i) => usable(board, i) && balls.length > 0);
  if (from < 0) fail(`no tube to lift from: ${JSON.stringify(board)}`);
  const colour = board.tubes[from][0];
  const digit = (i) => String((i + 1) % 10);  // the shown tubes, in board order (no extra tube here)
  await page.keyboard.press(digit(from));
  await waitFor(page, (i) => window.huestack.command({ cmd: 'board' }).lifted === i, from, `the key ${digit(from)} to lift`);
  const lifted = await command(page, { cmd: 'board' });
  const to = lifted.tubes.findIndex((balls, i) => i !== from && usable(lifted, i) &&
                                    (balls.length === 0 || (balls[0] === colour && balls.length < 4)));
  if (to < 0) fail(`no tube takes the lifted ball: ${JSON.stringify(lifted)}`);
  await page.keyboard.press(digit(to));
  await waitFor(page, (n) => window.huestack.command({ cmd: 'board' }).moveCount > n, board.moveCount,
                `the key ${digit(to)} to drop`);
  const name = COLOUR_NAMES[colour];
  const sentence = `${name[0].toUpperCase()}${name.slice(1)} from tube ${from + 1} to tube ${to + 1}.`;
  let snapshot = '';
  for (let tries = 0; tries < 50 && !snapshot.includes(sentence); ++tries) {
    await settle(page, 2);
    snapshot = await page.locator('body').ariaSnapshot();
  }
  if (!snapshot.includes(sentence)) fail(`the accessibility tree does not say "${sentence}":\n${snapshot}`);
  if (!/application "HueStack, a colour-sorting puzzle/.test(snapshot))
    fail(`the canvas has no role and name in the accessibility tree:\n${snapshot}`);
  return sentence;
}

async function main() {
  const { server, address } = await serve(pageFolder);
  const profile = mkdtempSync(path.join(tmpdir(), 'huestack-chromium-'));
  const figures = { download: downloadSize() };
  let browser;
  try {
    browser = await chromium.launch({
      executablePath: findChromium(),
      headless: true,
      args: CHROMIUM_ARGS,
    });
    // A phone-shaped page that takes touches.
    const context = await browser.newContext({ viewport: { width: 405, height: 720 }, deviceScaleFactor: 1, hasTouch: true });
    let page = await context.newPage();
    const problems = [];
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    page.on('pageerror', (e) => problems.push(String(e)));

    const opened = Date.now();
    await page.goto(address);
    await waitFor(page, () => window.huestack && window.huestack.firstFrameMs !== null, undefined, 'the first frame');
    figures.firstFrameMs = await page.evaluate(() => window.huestack.firstFrameMs);
    figures.openToFirstFrameMs = Date.now() - opened;

    // Frame time while the board is in play (the tutorial's pointer bobbing over it): the
    // page's own frames for two seconds.
    const frameMs = await page.evaluate(() => new Promise((done) => {
      const costs = [];
      const start = performance.now();
      const step = () => {
        costs.push(window.huestack.frameMs());
        if (performance.now() - start < 2000) requestAnimationFrame(step);
        else done(costs);
      };
      requestAnimationFrame(step);
    }));
    frameMs.sort((a, b) => a - b);
    figures.frameMs = { median: frameMs[Math.floor(frameMs.length / 2)], p95: frameMs[Math.floor(frameMs.length * 0.95)],
                        frames: frameMs.length };

    // The first tutorial level, by clicks on the tubes.
    const savedBefore = await page.evaluate(() => window.huestack.saved());
    let board = await command(page, { cmd: 'board' });
    const level = board.level;
    const moves = await solution(page);
    for (const [from, to] of moves) {
      const before = (await command(page, { cmd: 'board' })).moveCount;
      await clickTube(page, from);
      await waitFor(page, (i) => window.huestack.command({ cmd: 'board' }).lifted === i, from, `tube ${from} to lift its ball`);
      await clickTube(page, to);
      await waitFor(page, (n) => window.huestack.command({ cmd: 'board' }).moveCount > n, before, `the move ${from} -> ${to}`);
      await settle(page, 30);
    }
    board = await command(page, { cmd: 'board' });
    if (!board.won) fail(`the level is not won after the solver's ${moves.length} moves: ${JSON.stringify(board.tubes)}`);

    // The win screen comes up after the last ball has landed.
    await waitFor(page, () => {
      const answer = window.huestack.command({ cmd: 'tree', path: 'GameOverUI' });
      return answer.ok && answer.tree.activeInHierarchy;
    }, undefined, 'the win screen', 30000);
    await settle(page, 60);
    await page.screenshot({ path: path.join(outFolder, 'web-win.png') });

    // The progress is in IndexedDB once the page's copy has finished; then a reload keeps it.
    await waitFor(page, (n) => window.huestack.saved() > n && !window.huestack.saving(), savedBefore, 'the save');
    const record = (await command(page, { cmd: 'record', type: 'PlayerSecret' })).record;

    // A hidden page is the application in the background: it pauses, and the game saves there.
    const savedBeforeHiding = await page.evaluate(() => window.huestack.saved());
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await waitFor(page, (n) => window.huestack.saved() > n && !window.huestack.saving(), savedBeforeHiding,
                  'the save when the page is hidden');
    await setHidden(false);
    await page.reload();
    await waitFor(page, () => window.huestack && window.huestack.firstFrameMs !== null, undefined, 'the first frame after the reload');
    const after = await command(page, { cmd: 'board' });
    const kept = (await command(page, { cmd: 'record', type: 'PlayerSecret' })).record;
    await page.screenshot({ path: path.join(outFolder, 'web-reloaded.png') });
    if (after.level === level) fail(`after the reload the page is on ${after.level} again, not the next level`);
    figures.levels = { played: level, afterReload: after.level };

    figures.spoken = await keysHeard(page);

    if (process.env.HUESTACK_NATIVE) {
      const expected = nativeAnswers(process.env.HUESTACK_NATIVE);
      for (let i = 0; i < SCENARIO.length; ++i) {
        const got = await page.evaluate((c) => window.huestack.command(c), SCENARIO[i]);
        const want = JSON.stringify(comparable(expected[i])), seen = JSON.stringify(comparable(got));
        if (want !== seen) fail(`${JSON.stringify(SCENARIO[i])}: the page answers ${seen}, huestack --headless ${want}`);
      }
      figures.sameAnswersAsHeadless = SCENARIO.length;
    }

    // The level in progress: a dealt level a move in comes back after a reload straight after the
    // move (IndexedDB's copy not waited for), and in a new tab once the tab was closed.
    await command(page, { cmd: 'set', type: 'PlayerSecret', fields: { level: 4 } });
    await command(page, { cmd: 'tap', path: 'GamePlayUI/TopButtons/buttonReplay' });
    await command(page, { cmd: 'wait', seconds: 3 });
    await command(page, { cmd: 'ad', action: 'close' });
    const [from, to] = (await solution(page))[0];
    await command(page, { cmd: 'tap_tube', index: from });
    await command(page, { cmd: 'tap_tube', index: to });
    const played = await command(page, { cmd: 'board' });
    const resumed = async (tab, when) => {
      await waitFor(tab, () => window.huestack && window.huestack.firstFrameMs !== null, undefined, `the first frame ${when}`);
      const back = await command(tab, { cmd: 'board' });
      if (!back.restored || JSON.stringify(back.tubes) !== JSON.stringify(played.tubes) || back.moveCount !== played.moveCount)
        fail(`${when} the board is ${JSON.stringify(back.tubes)} (restored ${back.restored}, ${back.moveCount} moves), ` +
             `not the one left: ${JSON.stringify(played.tubes)} (${played.moveCount} moves)`);
    };
    await page.reload();
    await resumed(page, 'after the reload');
    await page.close();
    page = await context.newPage();
    await page.goto(address);
    await resumed(page, 'in a new tab');
    figures.levelInProgress = { level: played.level, moves: played.moveCount, keptOver: ['reload', 'closed tab'] };
    figures.recordBefore = record;
    figures.recordAfter = kept;
    if (problems.length) figures.consoleErrors = problems;
    console.log(JSON.stringify(figures));
  } finally {
    if (browser) await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('web test: ' + e.message);
  process.exit(1);
});
