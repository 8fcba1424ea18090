// A library with a small block of its own for each thread, loaded by a
// program after its start.
thread_local char block[16];

extern "C" char* threadBlock()
{
    return block;
}
