// A library that the fake client library needs from its own folder, as a real client library
// needs its companions.
extern "C" __attribute__((visibility("default"))) int fakeoci_helper_answer() { return 42; }
