// drift-render -o DIRECTORY FILE...: many pictures in one run. The system's state
// is global, so the pictures are loaded one after another on the calling thread
// (the members of an archive in the order they lie in it, so that it is read in
// one pass);
// each loaded picture's cells are copied and handed to a worker thread, which
// draws and writes it. What is written and said does not depend on the number of
// workers: every picture is loaded from the system as it starts, its output name
// follows from the inputs alone, and the lines about the outputs are printed in
// the order of the inputs once all are done.
#pragma once

#include <string>
#include <vector>

#include "tools/drift_render/picture_outputs.h"

// The output file names in a directory for the inputs, in their order: the input's
// name without its directory and its last extension, then extension (".png"). A
// name met before gets "-2", "-3" and so on, the first that is still free.
std::vector<std::string> OutputNames(const std::vector<std::string>& inputs, const std::string& extension);

// The processors this process may run on.
int AvailableProcessors();

// Bounds the memory allocator's arenas, before any thread is made: few, however
// many workers, and large blocks given back when freed.
void BoundAllocatorArenas();

// Renders every input into directory (made when it does not exist) with workers
// threads. For each input in turn, stdout gets "OUTPUT: rows: N" (a dump of the
// full canvas: "OUTPUT: columns: W, rows: N"), or stderr one line saying why it
// failed. No output replaces an input or a file that is not drift-render's kind
// of output, and none is left half written. With fewer threads or less memory
// than asked, fewer workers do the work; a picture there is not the memory for
// is reported. Gives the exit status: 0 when every output was written, else 1.
int RenderBatch(const RenderRequest& request, const std::string& directory, const std::vector<std::string>& inputs,
                int workers);
