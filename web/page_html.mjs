// Writes the site's page, TO: web/index.html (FROM) without its comments,
// which are for whoever reads it, not for the browser, and with the page's
// style and script, as esbuild bundled them (STYLE, SCRIPT), written into
// it, so that the browser has all of the page with its first request. The
// page's Content-Security-Policy lets those two run, by their SHA-256, and
// nothing else.
//
//     node page_html.mjs FROM STYLE SCRIPT TO

import crypto from "node:crypto";
import fs from "node:fs";

const [from, styleFile, scriptFile, to] = process.argv.slice(2);
const style = fs.readFileSync(styleFile, "utf8");
const script = fs.readFileSync(scriptFile, "utf8");
// What would end the style or the script early, or make the HTML parser
// read them otherwise than as written.
for (const [name, text, ending] of [[styleFile, style, "</style"], [scriptFile, script, "</script"]]) {
  if (text.toLowerCase().includes(ending) || text.includes("<!--")) {
    throw new Error(`${name} holds "${ending}" or "<!--", which would break the page's HTML`);
  }
}
const hash = (text) => `'sha256-${crypto.createHash("sha256").update(text).digest("base64")}'`;
const parts = {
  "@STYLE@": style,
  "@SCRIPT@": script,
  "@STYLE_HASH@": hash(style),
  "@SCRIPT_HASH@": hash(script),
};
let page = fs.readFileSync(from, "utf8").replace(/<!--([^-]|-[^-])*-->\n?/g, "");
for (const [name, text] of Object.entries(parts)) {
  if (!page.includes(name)) throw new Error(`${from} has no ${name}`);
  page = page.replace(name, () => text);
}
fs.writeFileSync(to, page);
