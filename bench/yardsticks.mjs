// The web bench's two yardsticks, each a page of its own in a folder, with
// the site's icon beside it, and every file's compressed copies, served as
// the site is:
//
// - the static page: the prompt's line in the page's HTML itself, in a <pre>,
//   in monospace as the page's console shows it, under the page's title and
//   icon. No page can show the prompt sooner, nor for less work.
// - the floor with the program: the program run to its prompt, its output
//   written into a bare <pre>, and nothing else. The program is embedded as
//   the page embeds it, its WebAssembly as base64 in the script, the script
//   bundled by the same esbuild with the same settings and written into the
//   HTML, compiled, made into an instance at once and started as the page
//   starts it (compile.mjs, program.mjs). Any page that runs the program
//   pays this much before the prompt shows.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { PROMPT } from "../tests/web/texts.mjs";

// The page's HTML, around `head` and `body`, with the site's title and icon
// link, as index.html gives them.
function html(site, head, body) {
  const ours = fs.readFileSync(path.join(site, "index.html"), "utf8");
  const [title, icon] = [/<title>.*<\/title>/, /<link rel="icon"[^>]*>/].map((pattern) => {
    const found = ours.match(pattern);
    if (!found) throw new Error(`the site's index.html has no ${pattern}`);
    return found[0];
  });
  return `<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
${title}
${icon}
${head}</head>
<body>
${body}</body>
</html>
`;
}

const escaped = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");

// The script of the floor with the program, as a module that esbuild
// bundles: the program's loader and its WebAssembly from `modules`.
function programScript(modules) {
  const from = (file) => JSON.stringify(path.join(modules, file));
  return `import createDec2bin from ${from("dec2bin.mjs")};
import program from ${from("dec2bin.wasm")};

const wasm = new WebAssembly.Module(program);
const screen = document.getElementById("console");
const decoder = new TextDecoder();
const never = () => new Promise(() => {});
const host = {
  isTerminal: () => true,
  read: never,
  key: never,
  write: (fd, bytes) => screen.append(decoder.decode(bytes, { stream: true })),
};
createDec2bin({
  host,
  instantiateWasm(imports, receiveInstance) {
    receiveInstance(new WebAssembly.Instance(wasm, imports));
    return {};
  },
}).then((program) => program._main());
`;
}

// Writes both yardsticks into `folder`/static and `folder`/program, from the
// web build's `site` and `modules`, with esbuild from `nodeModules`, each
// file compressed by `zopfli` as the site's build compresses its own.
export function writeYardsticks({ folder, site, modules, nodeModules, zopfli }) {
  const esbuild = createRequire(path.join(nodeModules, "..", "package.json"))("esbuild");
  const entry = path.join(folder, "program-entry.mjs");
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(entry, programScript(modules));
  // The settings of the page's bundle (web/CMakeLists.txt).
  const bundle = esbuild.buildSync({
    entryPoints: [entry],
    bundle: true,
    format: "esm",
    minify: true,
    charset: "utf8",
    legalComments: "eof",
    loader: { ".wasm": "binary" },
    supported: { "from-base64": false },
    write: false,
  }).outputFiles[0].text;
  if (bundle.toLowerCase().includes("</script") || bundle.includes("<!--")) {
    throw new Error("the floor with the program's script would break its HTML");
  }
  const pages = {
    static: html(site, "", `<pre>${escaped(PROMPT)}\n</pre>\n`),
    program: html(site, `<script type="module">${bundle}</script>\n`, '<pre id="console"></pre>\n'),
  };
  for (const [name, page] of Object.entries(pages)) {
    const pageFolder = path.join(folder, name);
    fs.mkdirSync(pageFolder, { recursive: true });
    fs.writeFileSync(path.join(pageFolder, "index.html"), page);
    fs.copyFileSync(path.join(site, "favicon.svg"), path.join(pageFolder, "favicon.svg"));
    compress(zopfli, ["index.html", "favicon.svg"].map((file) => path.join(pageFolder, file)));
  }
  return Object.fromEntries(Object.keys(pages).map((name) => [name, path.join(folder, name)]));
}

// Each of `files`' compressed copies, as the site's build makes them.
export function compress(zopfli, files) {
  execFileSync(process.execPath, [fileURLToPath(new URL("../web/precompress.mjs", import.meta.url)), zopfli, ...files]);
}
