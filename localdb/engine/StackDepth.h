#pragma once
// The server runs on its caller's thread, whatever stack that thread has. Recursive passes over
// what a statement or block contains (expressions, nested calls, SQL run from PL/SQL) check here
// that enough of the stack is left, so that an input deeper than the explicit limits catch ends
// with an error instead of overflowing the stack.
#include <functional>

namespace localdb {

// Throws DbError(code) when the calling thread has less than a safe reserve of stack left. On a
// small stack the reserve is half of it: the error comes at a smaller depth, never an overflow.
void CheckStackDepth(int code);

// True when the calling thread's stack has room for the server's deepest work beside the reserve.
bool StackLargeEnough();

// Runs body on the calling thread when its stack is large enough, else on a thread of its own
// with a large stack, waiting for it (its exception is rethrown here): a client calling from a
// thread with a small stack gets the same answers as any other.
void RunOnLargeStack(const std::function<void()>& body);

}  // namespace localdb
