// The site as the build made it, under Node: each of its files, the source
// maps among them, with a gzip and a brotli copy beside it that give its
// bytes back, for the hosts that send them in its place; and the maps
// beside the files that point to them, holding the page's modules and
// style as written in web/, for a browser's developer tools.
//
//     node built_site_test.mjs --site SITE --site-files LIST

import assert from "node:assert/strict";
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
const MAPPED = { "page.js": "//# sourceMappingURL=page.js.map\n", "page.css": "/*# sourceMappingURL=page.css.map */\n" };
const maps = Object.keys(MAPPED).map((name) => `${name}.map`);

test("the build lists the page's script and style", () => {
  for (const name of Object.keys(MAPPED)) assert.ok(listed.includes(name), name);
});

test("each file has a gzip and a brotli copy of its bytes, the gzip one with no name or time", () => {
  for (const name of [...listed, ...maps]) {
    const bytes = fs.readFileSync(path.join(site, name));
    const gzipped = fs.readFileSync(path.join(site, `${name}.gz`));
    assert.deepEqual(zlib.gunzipSync(gzipped), bytes, `${name}.gz`);
    // The header's flags (no file name, no comment) and its time, all zero.
    assert.deepEqual([...gzipped.subarray(3, 8)], [0, 0, 0, 0, 0], `${name}.gz's header`);
    assert.deepEqual(zlib.brotliDecompressSync(fs.readFileSync(path.join(site, `${name}.br`))), bytes, `${name}.br`);
  }
});

test("the script and the style point to their maps, which hold the page's own files as written", () => {
  for (const [name, pointer] of Object.entries(MAPPED)) {
    assert.ok(fs.readFileSync(path.join(site, name), "utf8").endsWith(pointer), `${name} points to its map`);
    const map = JSON.parse(fs.readFileSync(path.join(site, `${name}.map`), "utf8"));
    const written = map.sources
      .map((source, i) => [path.basename(source), map.sourcesContent[i]])
      .filter(([file]) => fs.existsSync(new URL(file, web)));
    assert.ok(written.length > 0, `${name}.map holds none of web/'s files`);
    for (const [file, content] of written) {
      assert.equal(content, fs.readFileSync(new URL(file, web), "utf8"), `${file} in ${name}.map`);
    }
  }
  // Every module of the page is in the script's map.
  const sources = JSON.parse(fs.readFileSync(path.join(site, "page.js.map"), "utf8")).sources.map((one) =>
    path.basename(one));
  const modules = fs.readdirSync(web).filter((file) => file.endsWith(".mjs") && file !== "precompress.mjs");
  assert.deepEqual(modules.filter((file) => !sources.includes(file)), []);
});
