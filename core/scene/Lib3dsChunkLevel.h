// lib3ds 1.3 keeps one process-wide text for indenting its chunk dump: 128 bytes, made two
// spaces longer for every chunk it enters and shorter for every chunk it leaves. A read that
// fails inside a chunk never leaves it, so each damaged file lengthens the text for good, and
// once it would pass 128 bytes the library aborts the process. Emptying it after every read
// keeps damaged files from adding up.
#pragma once

// Empties the text when it can be found; true when it was found (and is now empty). The text
// is not exported: its address comes from the instructions of lib3ds_chunk_read_end and
// lib3ds_chunk_read_start that load it, and only when both are the instructions of the
// Debian build this was written against and name the same address.
bool ResetLib3dsChunkLevel();
