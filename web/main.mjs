// The page: a console in which dec2bin runs, one run after the other. The
// program is the console program's own C++, compiled to WebAssembly; the
// page gives it a console made of its own text and a native input, a
// transcript of the runs for screen readers, each answer's steps, and a
// copy for use offline.

import { compile } from "./compile.mjs";
import { createConsoleHost } from "./console_host.mjs";
import { followInput } from "./console_input.mjs";
import { createConsoleView } from "./console_view.mjs";
import { keepForOffline } from "./offline.mjs";
import { pageLines } from "./page_lines.mjs";
import { run } from "./program.mjs";
import { sumLine } from "./steps.mjs";
import { createSteps } from "./steps_view.mjs";
import { createTranscript } from "./transcript.mjs";
import { isAnswer } from "./transcript_lines.mjs";

async function main() {
  const controls = document.getElementById("controls");
  const view = createConsoleView(
    document.getElementById("console"),
    () => (controls.checkVisibility() ? controls : view.input),
    (line) => (isAnswer(line) ? "answer" : ""),
  );
  const hint = document.getElementById("hint");

  // The program runs to its prompt first, and the rest of the page comes
  // once it waits for the reader: the prompt shows the sooner. What the
  // program wrote by then is heard once the transcript is there.
  let transcript = null;
  let steps = null;
  // Whether the screen is a touch screen takes the browser a while to say.
  let touchScreen;
  let lines;
  const unheard = [];
  function hear(bytes) {
    // An answer's steps stay until the next line is handed over; its sum
    // follows it in the transcript, and a word that they are shown.
    for (const line of transcript.output(bytes)) {
      if (!isAnswer(line)) continue;
      steps.show(line);
      transcript.line(sumLine(Number.parseInt(line, 2)));
      transcript.line(lines.stepsShown);
    }
  }
  const decoder = new TextDecoder();
  let waiting;
  const waits = new Promise((resolve) => (waiting = resolve));
  const host = createConsoleHost({
    echo: (text) => view.write("typed", text),
    show: view.show,
    output(bytes) {
      view.write("output", decoder.decode(bytes, { stream: true }));
      if (transcript === null) unheard.push(bytes);
      else hear(bytes);
    },
    handedOver(line) {
      transcript.line(line);
      steps.hide();
    },
    asking(what) {
      waiting();
      if (what === "key") transcript?.flush();
      view.asking(what);
      hint.hidden = what !== "line";
    },
  });
  function setUpTheRest() {
    touchScreen = navigator.maxTouchPoints > 0;
    lines = pageLines(touchScreen);
    hint.textContent = lines.hint;
    transcript = createTranscript(document.getElementById("transcript"));
    steps = createSteps(document.getElementById("steps"), document.getElementById("to-steps"), {
      // The console's last lines at the bottom of the window, as the reader
      // left them: scrolled to the nearest, coming from the steps below,
      // the line typed went just above the window's top.
      back() {
        view.input.focus({ preventScroll: true });
        view.keepInView("end");
      },
      moved: () => view.keepInView(),
    });
    followInput(view, host, { touchScreen, enter: document.getElementById("enter") });
    // What was typed meanwhile, which the input took by itself.
    host.edited(view.input.value);
    for (const bytes of unheard.splice(0)) hear(bytes);
    keepForOffline();
  }
  const say = (line) => {
    if (!view.atLineStart()) view.write("page", "\n");
    view.write("page", line);
    transcript.line(line);
  };

  // Where the program cannot run, the page says why, and takes no line.
  const wasm = compile();
  if (wasm === null || wasm instanceof Error) {
    view.input.hidden = true;
    setUpTheRest();
    say(wasm === null ? lines.noWebAssembly : lines.notLoaded(wasm));
    if (wasm === null) return;
    throw wasm;
  }

  // What was typed while the page loaded is the first run's line.
  let started = host.startRun();
  host.edited(view.input.value);
  let running = run(wasm, started.host);
  await Promise.race([waits, running.catch(() => null)]);
  setUpTheRest();

  for (;;) {
    // A run that fails (a trap in the program, an instance that cannot be
    // made) ends like any other, with its own line, and the next waits for
    // a key even with something typed ahead: a run that fails before it
    // reads would leave it there, and the next, and the next, with no end.
    let end;
    let failed = false;
    try {
      const status = await Promise.race([running, started.interrupted.then(() => null)]);
      end = status === null ? lines.interrupted : lines.ended(status);
    } catch (error) {
      // The message, then where it came from (Firefox's stack leaves the
      // message out).
      console.error(`${error}\n${error.stack ?? ""}`);
      end = lines.failed(error);
      failed = true;
    }
    host.endRun();
    const goesOn = host.typedAhead() && !failed;
    say(end(!goesOn));
    if (!goesOn) await host.nextRun();
    view.write("page", "\n\n");
    started = host.startRun();
    running = run(wasm, started.host);
  }
}

main();
