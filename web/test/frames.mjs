// The page's frames beside a trivial WebGL 2 page (web/test/trivial.html: a clear and a
// triangle every frame), in one run of Debian's Chromium on SwiftShader at a phone's 390 x 844
// CSS pixels, device scale 3, with touch. Each page is measured alone (the GPU process is
// shared), in turns, ROUNDS times:
//   - at rest on a fixed level: the animation frames' intervals, and the CPU time of the
//     renderer and GPU processes (DevTools' SystemInfo.getProcessInfo) over the same seconds;
//   - over a fixed sequence of moves on that level (a ball shuttled between two empty tubes, so
//     the level is never won): the frames' intervals.
// The game's page must not ask WebGL anything that waits for the GPU process (getParameter,
// getError, readPixels, ...) in those frames. The figures and the ratios page / trivial print
// as one JSON line; a ratio past twice its target (room for a loaded machine) fails the run.
//
//   node web/test/frames.mjs PAGE_FOLDER [OUT_FOLDER]
//
// HUESTACK_CHROMIUM names the browser; HUESTACK_FRAMES_ROUNDS the turns (2 unless given).
import { readFileSync, mkdirSync } from 'node:fs';
import { loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS as ARGS, PHONE, fail, findChromium, serve } from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [pageFolder, outFolder] = process.argv.slice(2);
if (!pageFolder) {
  console.error('usage: frames.mjs PAGE_FOLDER [OUT_FOLDER]');
  process.exit(2);
}
if (outFolder) mkdirSync(outFolder, { recursive: true });
const ROUNDS = Number(process.env.HUESTACK_FRAMES_ROUNDS || 2);
const PAST_TUTORIAL = 6;  // the level index played
const TRIVIAL_ADDRESS = 'http://trivial.invalid/';
const REST_MS = 5000;
const SETTLE_MS = 2000;
// Targets, page / trivial; the run fails only past SLACK times them.
const TARGETS = { medianInterval: 1.05, p95Interval: 1.2, restCpu: 1.0 };
const SLACK = 2;

// Six tubes: four full ones that are not sorted and two empty ones.
const LEVEL = { numberTube: 6, ballToRemove: 1,
                tubeData: [{ balls: [0, 1, 2, 3] }, { balls: [1, 2, 3, 0] }, { balls: [2, 3, 0, 1] },
                           { balls: [3, 0, 1, 2] }, { balls: [] }, { balls: [] }] };
// A ball from tube 0 into tube 4, then to and fro between the two empty tubes: every move is
// legal and none wins.
const MOVES = [[0, 4], [4, 5], [5, 4], [4, 5], [5, 4], [4, 5], [5, 4], [4, 5]];
const TAP_GAP_MS = 350;   // from the lift to the drop
const MOVE_GAP_MS = 450;  // from the drop to the next lift

// WebGL calls that wait for the GPU process's answer, counted while `window.glQueries.on`.
const SYNC_CALLS = ['getParameter', 'getError', 'isEnabled', 'readPixels', 'getShaderParameter', 'getProgramParameter',
                    'getUniformLocation', 'getAttribLocation', 'checkFramebufferStatus', 'getBufferSubData',
                    'getIndexedParameter', 'getTexParameter', 'getVertexAttrib', 'getFramebufferAttachmentParameter',
                    'getRenderbufferParameter', 'getSyncParameter', 'clientWaitSync', 'finish', 'getActiveUniform',
                    'getActiveAttrib', 'getShaderInfoLog', 'getProgramInfoLog', 'getUniform', 'getQueryParameter',
                    'getInternalformatParameter', 'getContextAttributes', 'isContextLost'];
function countSyncCalls(names) {
  window.glQueries = { on: false, calls: {} };
  for (const name of names) {
    const proto = WebGL2RenderingContext.prototype;
    const original = proto[name];
    if (typeof original !== 'function') continue;
    proto[name] = function (...args) {
      if (window.glQueries.on) {
        const key = name === 'getParameter' || name === 'isEnabled' ? `${name}(0x${Number(args[0]).toString(16)})` : name;
        window.glQueries.calls[key] = (window.glQueries.calls[key] || 0) + 1;
      }
      return original.apply(this, args);
    };
  }
}




async function until(page, predicate, what, timeout = 60000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    try {
      if (await page.evaluate(predicate)) return;
    } catch {}  // the page was navigating (the service worker's one reload)
    await new Promise((r) => setTimeout(r, 100));
  }
  fail(`timed out waiting for ${what}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function stats(intervals) {
  const sorted = [...intervals].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];
  const round = (x) => Math.round(x * 100) / 100;
  return { median: round(at(0.5)), p95: round(at(0.95)), frames: sorted.length };
}

// Records the intervals between animation frames in the page until stopFrames().
function startFrames(page) {
  return page.evaluate(() => {
    window.frameTimes = [];
    window.frameCosts = [];
    const recording = window.frameRecording = {};
    const step = (t) => {
      if (window.frameRecording !== recording) return;
      window.frameTimes.push(t);
      if (window.huestack) window.frameCosts.push(window.huestack.frameMs());
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
}
async function stopFrames(page) {
  const { times, costs } = await page.evaluate(() => {
    window.frameRecording = null;
    return { times: window.frameTimes, costs: window.frameCosts };
  });
  const intervals = [];
  for (let i = 1; i < times.length; ++i) intervals.push(times[i] - times[i - 1]);
  const result = stats(intervals);
  // The game's own cost of a frame (world step and drawing, on the page's thread).
  if (costs.length) result.frameMs = stats(costs).median;
  return result;
}

// CPU seconds of the renderer and GPU processes so far.
async function cpuSeconds(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const seconds = { renderer: 0, gpu: 0 };
  for (const p of processInfo) {
    if (p.type === 'renderer') seconds.renderer += p.cpuTime;
    if (p.type === 'GPU') seconds.gpu += p.cpuTime;
  }
  return seconds;
}

async function measure(browser, cdp, kind, address) {
  const context = await browser.newContext(PHONE);
  const game = kind === 'page';
  if (!game) {
    const html = readFileSync(path.join(here, 'trivial.html'), 'utf8');
    await context.route(`${TRIVIAL_ADDRESS}**`, (route) => route.fulfill({ contentType: 'text/html', body: html }));
  } else {
    await context.addInitScript(countSyncCalls, SYNC_CALLS);
  }
  try {
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(String(e)));
    await page.goto(game ? address : TRIVIAL_ADDRESS);
    if (game) {
      const playing = () => !!(window.huestack && window.huestack.started && window.huestack.command({ cmd: 'board' }).ok);
      await until(page, playing, 'the game');
      // Past the tutorial (its pointer bobs over the board): a later level, saved, and the page
      // loaded again on it.
      const saved = await page.evaluate(() => window.huestack.saved());
      for (const c of [{ cmd: 'set', type: 'PlayerSecret', fields: { level: PAST_TUTORIAL } }, { cmd: 'pause' }]) {
        const answer = await page.evaluate((json) => window.huestack.command(json), c);
        if (!answer.ok) fail(`${JSON.stringify(c)}: ${answer.error}`);
      }
      await until(page, `window.huestack.saved() > ${saved} && !window.huestack.saving()`, 'the save');
      await page.reload();
      await until(page, playing, 'the game on a later level');
      const loaded = await page.evaluate((level) => window.huestack.command({ cmd: 'load_level', level }), LEVEL);
      if (!loaded.ok) fail(`load_level: ${loaded.error}`);
    } else {
      await until(page, () => window.trivial && window.trivial.firstFrameMs !== null, 'the trivial page');
    }
    await sleep(SETTLE_MS);

    // At rest.
    if (game) await page.evaluate(() => { window.glQueries.on = true; });
    await startFrames(page);
    const cpuBefore = await cpuSeconds(cdp);
    const restStart = Date.now();
    await sleep(REST_MS);
    const cpuAfter = await cpuSeconds(cdp);
    const wall = (Date.now() - restStart) / 1000;
    const rest = await stopFrames(page);
    const share = (key) => Math.round(((cpuAfter[key] - cpuBefore[key]) / wall) * 1000) / 1000;  // of one core
    rest.cpuRenderer = share('renderer');
    rest.cpuGpu = share('gpu');
    rest.cpu = Math.round((rest.cpuRenderer + rest.cpuGpu) * 1000) / 1000;
    if (outFolder && game) await page.screenshot({ path: path.join(outFolder, 'frames-rest.png') });

    // Over the moves (the trivial page goes on drawing for as long).
    await startFrames(page);
    for (const [from, to] of MOVES) {
      for (const [tube, gap] of [[from, TAP_GAP_MS], [to, MOVE_GAP_MS]]) {
        if (game) {
          const answer = await page.evaluate((index) => window.huestack.command({ cmd: 'tap_tube', index }), tube);
          if (!answer.ok || !answer.taken) fail(`tap_tube ${tube}: ${JSON.stringify(answer)}`);
        }
        await sleep(gap);
      }
    }
    const moves = await stopFrames(page);
    const result = { rest, moves };
    if (game) {
      const board = await page.evaluate(() => window.huestack.command({ cmd: 'board' }));
      if (board.won) fail('the moves won the level');
      if (board.moveCount !== MOVES.length) fail(`${board.moveCount} moves made of ${MOVES.length}`);
      result.glQueries = await page.evaluate(() => { window.glQueries.on = false; return window.glQueries.calls; });
    }
    if (problems.length) fail(`${kind}: ${problems.join('; ')}`);
    return result;
  } finally {
    await context.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The median over the rounds of each figure.
function combine(results) {
  const out = {};
  for (const phase of ['rest', 'moves']) {
    out[phase] = {};
    for (const key of Object.keys(results[0][phase])) out[phase][key] = median(results.map((r) => r[phase][key]));
  }
  return out;
}

async function main() {
  const { server, address } = await serve(pageFolder);
  let browser;
  try {
    browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: ARGS });
    const cdp = await browser.newBrowserCDPSession();
    const runs = { trivial: [], page: [] };
    const queries = {};
    for (let round = 0; round < ROUNDS; ++round) {
      for (const kind of ['trivial', 'page']) {
        const result = await measure(browser, cdp, kind, address);
        if (result.glQueries) for (const [k, n] of Object.entries(result.glQueries)) queries[k] = (queries[k] || 0) + n;
        runs[kind].push(result);
      }
    }
    const trivial = combine(runs.trivial), page = combine(runs.page);
    const ratio = (a, b) => Math.round((a / b) * 100) / 100;
    const ratios = {
      restMedian: ratio(page.rest.median, trivial.rest.median),
      restP95: ratio(page.rest.p95, trivial.rest.p95),
      movesMedian: ratio(page.moves.median, trivial.moves.median),
      movesP95: ratio(page.moves.p95, trivial.moves.p95),
      restCpu: ratio(page.rest.cpu, trivial.rest.cpu),
    };
    const figures = { rounds: ROUNDS, load: loadavg().map((l) => Math.round(l * 100) / 100), trivial, page, ratios,
                      targets: TARGETS, glQueriesInFrames: queries };
    console.log(JSON.stringify(figures));
    const over = [];
    if (Object.keys(queries).length) over.push(`WebGL queries that wait for the GPU process in the frames: ${JSON.stringify(queries)}`);
    for (const [name, target] of [['restMedian', TARGETS.medianInterval], ['movesMedian', TARGETS.medianInterval],
                                  ['restP95', TARGETS.p95Interval], ['movesP95', TARGETS.p95Interval],
                                  ['restCpu', TARGETS.restCpu]]) {
      if (ratios[name] > target * SLACK) over.push(`${name} ${ratios[name]} is past ${SLACK} x its target ${target}`);
    }
    if (over.length) fail(over.join('; '));
  } finally {
    if (browser) await browser.close();
    server.kill();
  }
}

main().catch((e) => {
  console.error('frames test: ' + e.message);
  process.exit(1);
});
