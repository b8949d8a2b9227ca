// Faults to plant on purpose into a copy of the site, each of a kind that one
// of the web bench's bars is there to catch, so that each bar can be seen to
// fail (web_bench.mjs --plant FAULT):
//
//   size           a blob of bytes that do not compress, written into the page
//   time           the page's script held back by a timer before it starts,
//                  with no work of its own: only the wait
//   work           busy work on the main thread before the script starts
//   idle           a timer that wakes the page over and over after its prompt
//   accessibility  the console's text dimmed below the contrast that WCAG asks
//
// The page's Content-Security-Policy names its style and script by their
// SHA-256: a change to either names the new one there, as the build would.
// The service worker's list gets the page's new SHA-256 too, so that the
// copy still installs for use offline.

import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

import { compress } from "./yardsticks.mjs";

// Each fault, as a change to the page's parts: its `style`, its `script`,
// and the `html` around them.
const FAULTS = {
  size: {
    html: (html) =>
      html.replace("</body>", () => `<!-- ${crypto.randomBytes(4096).toString("base64")} -->\n</body>`),
  },
  time: { script: (script) => `await new Promise((resolve) => setTimeout(resolve, 100));${script}` },
  work: { script: (script) => `for (const end = performance.now() + 100; performance.now() < end; );${script}` },
  idle: { script: (script) => `setInterval(() => {}, 50);${script}` },
  accessibility: { style: (style) => `${style}#console{color:#595959}` },
};
export const FAULT_NAMES = Object.keys(FAULTS);

const sha256 = (text, encoding) => crypto.createHash("sha256").update(text).digest(encoding);

// Copies the files of `site` into `folder`, with `fault` planted into its
// index.html, and the copies that change compressed again by `zopfli`.
export function plantFault(site, fault, folder, zopfli) {
  const change = FAULTS[fault];
  if (!change) throw new Error(`no fault "${fault}" to plant: ${FAULT_NAMES.join(", ")}`);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.cpSync(site, folder, { recursive: true });
  const page = path.join(folder, "index.html");
  const before = fs.readFileSync(page, "utf8");
  let after = before;
  const parts = [
    ["style", /(<style>)(.*?)(<\/style>)/s],
    ["script", /(<script type="module">)(.*?)(<\/script>)/s],
  ];
  for (const [part, pattern] of parts) {
    const [, open, text, close] = after.match(pattern) ?? [];
    if (text === undefined) throw new Error(`the site's index.html has no ${part}`);
    if (!change[part]) continue;
    const planted = change[part](text);
    const hash = (one) => `'sha256-${sha256(one, "base64")}'`;
    if (!after.includes(hash(text))) throw new Error(`the site's index.html does not name its ${part} by its SHA-256`);
    after = after.replace(pattern, () => `${open}${planted}${close}`).replace(hash(text), () => hash(planted));
  }
  if (change.html) after = change.html(after);
  fs.writeFileSync(page, after);
  const worker = path.join(folder, "service_worker.js");
  const listed = fs.readFileSync(worker, "utf8");
  if (!listed.includes(sha256(before, "hex"))) throw new Error("the site's worker does not list its index.html");
  fs.writeFileSync(worker, listed.replaceAll(sha256(before, "hex"), sha256(after, "hex")));
  compress(zopfli, [page, worker]);
}
