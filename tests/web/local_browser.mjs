// What the page's browser tests and its bench share: a static server of one
// folder on 127.0.0.1, serving the site as any web server would, and
// headless Chromium or Firefox, driven by puppeteer-core, with their
// profiles and their homes in a scratch folder (they write into $HOME even
// with a profile folder of their own).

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
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".txt": "text/plain",
  ".webmanifest": "application/manifest+json",
  ".map": "application/json",
};

// The name's ending of a file's copy in each encoding.
const COPIES = { br: "br", gzip: "gz" };

// Serves the files under `folder`, and a folder's index.html for the folder;
// a file's compressed copy beside it, FILE.br or FILE.gz, to a browser that
// takes that encoding, as static hosts that serve such copies do (the
// site's build makes them); with `maxAge`, with leave to keep each file that
// many seconds without asking again, as hosts that let browsers cache do.
// Resolves with the server's origin ("http://127.0.0.1:PORT"), `serveFrom`,
// which makes another folder the one served, `encodings`, the encoding that
// each address was last sent with ("br", "gzip" or "identity"), and
// `close`, which also drops the connections a browser keeps open: after
// it, there is no network.
export function serve(folder, { maxAge } = {}) {
  let root = path.resolve(folder);
  const encodings = new Map();
  const server = http.createServer((request, response) => {
    const address = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const name = path.normalize(address);
    const file = path.join(root, name.endsWith(path.sep) ? path.join(name, "index.html") : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      Vary: "Accept-Encoding",
    };
    if (maxAge !== undefined) headers["Cache-Control"] = `max-age=${maxAge}`;
    const accepted = (request.headers["accept-encoding"] ?? "").split(",").map((one) => one.split(";")[0].trim());
    const encoding = ["br", "gzip"].find((one) => accepted.includes(one) && fs.existsSync(`${file}.${COPIES[one]}`));
    let body;
    if (encoding) {
      body = fs.readFileSync(`${file}.${COPIES[encoding]}`);
      headers["Content-Encoding"] = encoding;
    } else {
      body = fs.readFileSync(file);
    }
    encodings.set(address, encoding ?? "identity");
    response.writeHead(200, headers).end(body);
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () =>
      resolve({
        origin: `http://127.0.0.1:${server.address().port}`,
        serveFrom: (other) => (root = path.resolve(other)),
        encodings,
        close() {
          server.close();
          server.closeAllConnections();
        },
      }),
    ),
  );
}

// puppeteer-core, from the npm packages in `nodeModules`.
export function puppeteerFrom(nodeModules) {
  return createRequire(path.resolve(nodeModules, "..", "package.json"))("puppeteer-core");
}

// The environment of a browser whose home is in `scratch`, with `env`
// besides; Firefox does not start with a home given as a relative path.
function homeIn(scratch, env = {}) {
  const home = path.resolve(scratch, "home");
  fs.mkdirSync(home, { recursive: true });
  return { ...process.env, HOME: home, XDG_CONFIG_HOME: home, XDG_CACHE_HOME: home, ...env };
}

// Starts headless Chromium (the program at `chromium`), with puppeteer-core
// from the npm packages in `nodeModules`, its profile and home in `scratch`,
// `args` besides its own, and the variables of `env` in its environment;
// with `headless: false`, in a window on the screen that $DISPLAY names.
export function launchChromium({ nodeModules, chromium, scratch, args = [], headless = true, env }) {
  return puppeteerFrom(nodeModules).launch({
    executablePath: chromium,
    headless,
    userDataDir: path.resolve(scratch, "profile"),
    env: homeIn(scratch, env),
    // As root, and only then, Chromium needs --no-sandbox: for anyone else
    // it keeps the sandbox that guards the machine from the pages it runs.
    // Background services would knock on hosts that a closed network
    // refuses.
    args: [
      ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      ...args,
    ],
  });
}

// Starts headless Firefox (the program at `firefox`) over WebDriver BiDi,
// with its profile and home in `scratch`, none of its own services that
// would knock on other hosts, the preferences in `prefs`, and the variables
// of `env` in its environment.
export function launchFirefox({ nodeModules, firefox, scratch, prefs = {}, env }) {
  return puppeteerFrom(nodeModules).launch({
    browser: "firefox",
    executablePath: firefox,
    headless: true,
    userDataDir: path.resolve(scratch, "firefox-profile"),
    env: homeIn(scratch, env),
    extraPrefsFirefox: {
      "app.normandy.enabled": false,
      "app.update.enabled": false,
      "browser.safebrowsing.downloads.enabled": false,
      "browser.safebrowsing.malware.enabled": false,
      "browser.safebrowsing.phishing.enabled": false,
      "datareporting.policy.dataSubmissionEnabled": false,
      "network.captive-portal-service.enabled": false,
      "network.connectivity-service.enabled": false,
      "toolkit.telemetry.enabled": false,
      ...prefs,
    },
  });
}
