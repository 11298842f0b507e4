// What the browser tests share: the browser and its flags, the phone they play on, the page's
// servers.
import { spawn, execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

export function fail(message) {
  throw new Error(message);
}

// HUESTACK_CHROMIUM names the browser, else chromium on PATH.
export function findChromium() {
  if (process.env.HUESTACK_CHROMIUM) return process.env.HUESTACK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  fail('no chromium on PATH (scripts/bootstrap installs it), or set HUESTACK_CHROMIUM');
}

// WebGL 2 on SwiftShader, and none of the browser's own traffic (this machine's network is closed).
export const CHROMIUM_ARGS = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                              '--ignore-gpu-blocklist', '--disable-background-networking', '--disable-component-update',
                              '--disable-sync', '--no-first-run', '--disable-quic'];

// A phone: 390 x 844 CSS pixels at device scale 3, with touch.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Serves `folder` on a free port: scripts/web-serve, or with `plain` a static server that sends no
// headers of its own (python3 -m http.server). Resolves with the server and its address.
export function serve(folder, { plain = false } = {}) {
  return new Promise((resolve, reject) => {
    const args = plain ? ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder]
                       : [path.join(root, 'scripts', 'web-serve'), folder, '0'];
    // The plain server logs every request on standard error.
    const server = spawn('python3', args, { stdio: ['ignore', 'pipe', plain ? 'ignore' : 'inherit'] });
    server.stdout.setEncoding('utf8');
    let seen = '';
    server.stdout.on('data', (text) => {
      seen += text;
      const port = plain ? /port (\d+)/.exec(seen) : /127\.0\.0\.1:(\d+)/.exec(seen);
      if (port) resolve({ server, address: `http://127.0.0.1:${port[1]}/` });
    });
    server.once('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}
