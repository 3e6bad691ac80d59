#pragma once
// The server runs on its caller's thread, whatever stack that thread has. Recursive passes over
// what a statement or block contains (expressions, nested calls, SQL run from PL/SQL) check here
// that enough of the stack is left, so that an input deeper than the explicit limits catch ends
// with an error instead of overflowing the stack.

namespace localdb {

// Throws DbError(code) when the calling thread has less than a safe reserve of stack left.
void CheckStackDepth(int code);

}  // namespace localdb
