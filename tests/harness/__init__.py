"""What the test scripts share, apart from the scripts themselves:

- program: runs the built program from the --program (and --wine or
  --node) given on a script's command line, and reads its output with
  timeouts;
- cases: the table of reading cases in ../cases.txt, and the lines the
  program answers for each;
- texts: the program's own lines;
- terminal: the program on a pseudo-terminal, with job_shell, a small
  job-control shell, for Ctrl-Z, fg and bg;
- signals: what each signal does to a process by default, found in a
  child process;
- cpack_package: builds one package from a build tree.
"""
