// ESLint's checks of dec2bin's JavaScript (tools/lint runs it): its faults,
// and its layout as written here (two spaces, double quotes, semicolons,
// lines of up to 120 characters). Not Prettier, which would lay a table
// of cases out one item to a line.
//
// ESLint and its packages come from npm, pinned by web/package-lock.json,
// and live in the web build's folder of the tests' tools, not in the
// source tree: they are looked for there, or in the folder that
// DEC2BIN_NODE_MODULES names, where an import would look beside this file.

import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

const nodeModules = path.resolve(
  process.env.DEC2BIN_NODE_MODULES ?? path.join(import.meta.dirname, "build/web/tests/npm/node_modules"),
);
const require = createRequire(path.join(nodeModules, "noop.js"));
const load = async (name) => (await import(pathToFileURL(require.resolve(name)))).default;
const js = await load("@eslint/js");
const globals = await load("globals");
const stylistic = await load("@stylistic/eslint-plugin");

// The modules in web/ that the build runs under Node, not the browser.
const webBuildScripts = ["web/page_html.mjs", "web/precompress.mjs"];

export default [
  { ignores: ["build/**"] },
  js.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: "error" },
    plugins: { "@stylistic": stylistic },
    rules: {
      // A property left out of a copy ({ left, ...rest }) is named, not used.
      "no-unused-vars": ["error", { ignoreRestSiblings: true }],
      eqeqeq: "error",
      "no-var": "error",
      "prefer-const": "error",
      "@stylistic/indent": ["error", 2],
      "@stylistic/quotes": ["error", "double", { avoidEscape: true }],
      "@stylistic/semi": ["error", "always"],
      "@stylistic/comma-dangle": ["error", "always-multiline"],
      "@stylistic/max-len": ["error", { code: 120 }],
      "@stylistic/no-tabs": "error",
      "@stylistic/no-trailing-spaces": "error",
      "@stylistic/eol-last": "error",
    },
  },
  // The page: ES modules in the browser.
  {
    files: ["web/**/*.mjs"],
    ignores: webBuildScripts,
    languageOptions: { sourceType: "module", globals: globals.browser },
  },
  // Node's: the page's build, its tests, its bench, this file. The tests
  // and the bench hand functions to the browser to run in the page, where
  // the page's globals are theirs.
  {
    files: [...webBuildScripts, "tests/**/*.mjs", "bench/**/*.mjs", "eslint.config.mjs"],
    languageOptions: { sourceType: "module", globals: { ...globals.node, ...globals.browser } },
  },
  // The program's standard output and end: a library and a script that
  // emscripten pastes into the program's loader, among the loader's own
  // names.
  {
    files: ["src/**/*.js"],
    languageOptions: {
      sourceType: "script",
      globals: {
        mergeInto: "readonly",
        LibraryManager: "readonly",
        Module: "readonly",
        HEAPU8: "readonly",
        HEAPU32: "readonly",
        Asyncify: "readonly",
      },
    },
  },
];
