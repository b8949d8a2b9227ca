// The site as the build made it, under Node: the page, with its style and
// its script written in and its Content-Security-Policy naming exactly
// those two; the source maps beside it, holding the page's modules and
// style as written in web/, for a browser's developer tools; and each
// file with a gzip and a brotli copy beside it that give its bytes back,
// for the hosts that send them in its place.
//
//     node built_site_test.mjs --site SITE --site-files LIST

import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { parseArgs } from "node:util";
import zlib from "node:zlib";

const { site, "site-files": siteFiles } = parseArgs({
  options: { site: { type: "string" }, "site-files": { type: "string" } },
}).values;
const web = new URL("../../web/", import.meta.url);

const listed = fs.readFileSync(siteFiles, "utf8").split("\n").filter(Boolean);
const page = fs.readFileSync(path.join(site, "index.html"), "utf8");
const maps = ["page.js.map", "page.css.map"];
// The style and the script as esbuild bundled them, beside the site.
const bundled = (name) => fs.readFileSync(path.join(site, "..", "bundles", name), "utf8");

// The page's elements of `name` with their attributes and text, as the
// HTML parser reads a style or a script: up to its end tag.
const elements = (name) =>
  [...page.matchAll(new RegExp(`<${name}\\b([^>]*)>([^]*?)</${name}>`, "gi"))].map(([, attributes, text]) => ({
    attributes,
    text,
  }));
const sha256 = (text) => `'sha256-${crypto.createHash("sha256").update(text, "utf8").digest("base64")}'`;

// The page's policy, as its directives' lists of sources.
function policy() {
  const meta = page.match(/<meta http-equiv="Content-Security-Policy"\s+content="([^"]*)">/);
  assert.ok(meta, "the page has no Content-Security-Policy");
  return Object.fromEntries(
    meta[1]
      .split(";")
      .map((directive) => directive.trim().split(/\s+/))
      .filter(([name]) => name)
      .map(([name, ...sources]) => [name, sources]),
  );
}

test("the page holds its style and its script, and loads no other", () => {
  const styles = elements("style");
  const scripts = elements("script");
  assert.equal(styles.length, 1);
  assert.equal(scripts.length, 1);
  assert.match(scripts[0].attributes, /^ type="module"$/);
  assert.doesNotMatch(page, /<script[^>]*\ssrc=|<link[^>]*rel="(stylesheet|modulepreload|preload)"/);
  // What the build writes in, and nothing of web/index.html's left for it.
  assert.doesNotMatch(page, /@(STYLE|SCRIPT)(_HASH)?@/);
  assert.equal(styles[0].text, bundled("page.css"));
  assert.equal(scripts[0].text, bundled("page.js"));
  // The comments are for whoever reads web/index.html.
  assert.doesNotMatch(page, /<!--/);
});

test("the page's policy lets run its own style and script, by their SHA-256, and nothing else", () => {
  const directives = policy();
  const [style] = elements("style");
  const [script] = elements("script");
  assert.deepEqual(directives["default-src"], ["'none'"]);
  assert.deepEqual(directives["script-src"], [sha256(script.text), "'wasm-unsafe-eval'"]);
  assert.deepEqual(directives["style-src"], [sha256(style.text)]);
  // Anything else only from the site itself, if at all.
  for (const [name, sources] of Object.entries(directives)) {
    if (name === "script-src" || name === "style-src") continue;
    assert.deepEqual(sources.filter((source) => source !== "'self'" && source !== "'none'"), [], name);
  }
});

test("every file the page and its manifest name is one of the site's", () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(site, "manifest.webmanifest"), "utf8"));
  const named = [
    ...[...page.matchAll(/\s(?:href|src)="([^"]*)"/g)].map(([, address]) => address),
    ...manifest.icons.map((icon) => icon.src),
    "service_worker.js",
  ];
  for (const address of named) assert.ok(listed.includes(address), `${address} is not listed`);
  for (const name of listed) assert.ok(fs.existsSync(path.join(site, name)), `${name} is listed, not built`);
  assert.ok(listed.includes("index.html"));
});

test("each file has a gzip copy by zopfli and a brotli copy, each of its bytes", () => {
  for (const name of [...listed, ...maps]) {
    const bytes = fs.readFileSync(path.join(site, name));
    const gzipped = fs.readFileSync(path.join(site, `${name}.gz`));
    assert.deepEqual(zlib.gunzipSync(gzipped), bytes, `${name}.gz`);
    // The header's flags (no file name, no comment) and its time, all zero:
    // the copy's bytes are the file's alone.
    assert.deepEqual([...gzipped.subarray(3, 8)], [0, 0, 0, 0, 0], `${name}.gz's header`);
    // zopfli's, which packs tighter than zlib's best.
    const zlibs = zlib.gzipSync(bytes, { level: zlib.constants.Z_BEST_COMPRESSION });
    assert.ok(gzipped.length <= zlibs.length, `${name}.gz is ${gzipped.length} bytes, zlib's ${zlibs.length}`);
    assert.deepEqual(zlib.brotliDecompressSync(fs.readFileSync(path.join(site, `${name}.br`))), bytes, `${name}.br`);
  }
});

test("the script and the style point to their maps, which hold the page's own files as written", () => {
  const [style] = elements("style");
  const [script] = elements("script");
  assert.ok(script.text.endsWith("//# sourceMappingURL=page.js.map\n"), "the script points to its map");
  assert.ok(style.text.endsWith("/*# sourceMappingURL=page.css.map */\n"), "the style points to its map");
  const sourcesOf = (map) => {
    const { sources, sourcesContent } = JSON.parse(fs.readFileSync(path.join(site, map), "utf8"));
    return new Map(sources.map((source, i) => [path.basename(source), sourcesContent[i]]));
  };
  const mapped = { "page.js.map": sourcesOf("page.js.map"), "page.css.map": sourcesOf("page.css.map") };
  // Every module of the page is in the script's map, and its style in the
  // style's; the tools that build the site are in neither.
  const tools = ["page_html.mjs", "precompress.mjs"];
  const modules = fs.readdirSync(web).filter((file) => file.endsWith(".mjs") && !tools.includes(file));
  const expected = { "page.js.map": modules, "page.css.map": ["style.css"] };
  for (const [map, files] of Object.entries(expected)) {
    assert.deepEqual(files.filter((file) => !mapped[map].has(file)), [], `missing from ${map}`);
    for (const file of files) {
      assert.equal(mapped[map].get(file), fs.readFileSync(new URL(file, web), "utf8"), `${file} in ${map}`);
    }
    for (const tool of tools) assert.ok(!mapped[map].has(tool), `${tool} in ${map}`);
  }
});
