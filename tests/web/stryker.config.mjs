// Stryker's mutation testing of the page's modules that are tested under Node,
// without a browser, against those tests: run from the source tree's top (see
// HACKING.md), it changes their code a mutant at a time, in a copy under
// build/web/stryker, and reports there which changes no test noticed.
export default {
  mutate: ["web/console_host.mjs", "web/keys.mjs", "web/page_lines.mjs", "web/steps.mjs", "web/divisions.mjs",
    "web/transcript_lines.mjs", "web/speech.mjs", "web/offline.mjs"],
  testRunner: "tap",
  tap: {
    testFiles: [
      "tests/web/console_host_test.mjs",
      "tests/web/keys_test.mjs",
      "tests/web/page_lines_test.mjs",
      "tests/web/steps_test.mjs",
      "tests/web/divisions_test.mjs",
      "tests/web/transcript_lines_test.mjs",
      "tests/web/speech_test.mjs",
      "tests/web/keep_for_offline_test.mjs",
    ],
  },
  // Each test file is a test to Stryker: a mutant runs only the files that
  // reach its code.
  coverageAnalysis: "perTest",
  // Plain JavaScript: no type checks to turn off, in the modules nor in
  // the page's HTML.
  disableTypeChecks: false,
  // Only what the tests need goes into the copy.
  ignorePatterns: ["/*", "!/web", "!/tests"],
  tempDirName: "build/web/stryker/sandbox",
  cleanTempDir: "always",
  incremental: false,
  reporters: ["clear-text", "progress", "html", "json"],
  htmlReporter: { fileName: "build/web/stryker/mutation.html" },
  jsonReporter: { fileName: "build/web/stryker/mutation.json" },
  // Beyond the test's own time: a mutant that never lets a run end, or a
  // read return, has failed by then.
  timeoutMS: 20_000,
};
