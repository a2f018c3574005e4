// Preloaded into the program, this makes the file ORVANTA_NAME_COMES names,
// holding "mine", just before the program first gives that name to a file
// (a link or a rename into it): another program's file that comes after
// every check the program made and before its save takes the name.
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

void comeBefore(const char* name)
{
    static bool came = false;
    const char* file = ::getenv("ORVANTA_NAME_COMES");
    if (came || !file)
        return;
    const char* slash = std::strrchr(name, '/');
    const char* own = std::strrchr(file, '/');
    if (std::strcmp(slash ? slash + 1 : name, own ? own + 1 : file) != 0)
        return;
    came = true;
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (::write(fd, "mine", 4) != 4)
            ::unlink(file);
        ::close(fd);
    }
}

template <typename F> F next(const char* symbol)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

} // namespace

extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    comeBefore(to);
    return next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    comeBefore(to);
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    comeBefore(to);
    return next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from, toDir, to, flags);
}
