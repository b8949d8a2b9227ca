// What the page's browser test and its bench share: a static server of one
// folder on 127.0.0.1, serving the site as any web server would, and
// headless Chromium, driven by puppeteer-core, with its profile and its home
// in a scratch folder (it writes into $HOME even with a profile folder of
// its own).

import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";

const TYPES = {
  ".html": "text/html",
  ".css": "text/css",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".txt": "text/plain",
};

// Serves the files under `folder`, and a folder's index.html for the folder.
// Resolves with the server's origin ("http://127.0.0.1:PORT") and a way to
// close it.
export function serve(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = path.join(root, name.endsWith(path.sep) ? path.join(name, "index.html") : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () =>
      resolve({ origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() }),
    ),
  );
}

// Starts headless Chromium (the program at `chromium`), with puppeteer-core
// from the npm packages in `nodeModules`, its profile and home in `scratch`,
// and `args` besides its own.
export function launchChromium({ nodeModules, chromium, scratch, args = [] }) {
  const puppeteer = createRequire(path.resolve(nodeModules, "..", "package.json"))("puppeteer-core");
  const home = path.join(scratch, "home");
  fs.mkdirSync(home, { recursive: true });
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(scratch, "profile"),
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: home, XDG_CACHE_HOME: home },
    // As root Chromium needs --no-sandbox. Background services would knock
    // on hosts that a closed network refuses.
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      ...args,
    ],
  });
}
