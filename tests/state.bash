# strip_caption [FILE...]: a --state file (or standard input) without its "Caption", whose
# measured frame time differs from run to run. The state is one line, so the field goes, not the
# line. Sourced by the shell tests and the scripts that compare states (the C++ tests'
# StateWithoutCaption in tests/TestSupport.h does the same).
strip_caption() { sed 's/"Caption":"[^"]*",//' "$@"; }
