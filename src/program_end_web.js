// Tells the page when main() has returned for good, with its status: it
// returns at once when it waits for input on the way. The name is quoted,
// as the page calls it: the loader's optimizer renames all else.
Module["finished"] = (status) => (Asyncify.currData ? Asyncify.whenDone() : Promise.resolve(status));
