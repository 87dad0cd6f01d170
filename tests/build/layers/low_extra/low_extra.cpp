// Returns a constant 3 and depends on no header or other layer.
int lowExtra()
{
    return 3;
}
