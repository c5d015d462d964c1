#pragma once

namespace gallery {

// Each sample window runs as a procedure on a thread of its own, with its own
// event loop, the way the module's windows run. The controls window is the
// gallery's main one: closing it ends the program.
void controls_procedure();
void lists_procedure();
void tree_procedure();
// Asks the tree's search question with no window of its own.
void question_procedure();
// Asks for a document with the file dialog, with no window of its own.
void file_procedure();

// Starts a procedure on a new procedure thread; false when no thread started.
bool start_procedure(void (*procedure)());

}  // namespace gallery
