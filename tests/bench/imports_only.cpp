// The benchmark's second baseline: a program that imports the DLLs Tessary
// imports (so the loader maps and starts each of them) and calls nothing
// from them. Its run time less the do-nothing program's is what those DLLs'
// start-up costs before the first platform query.
#include <windows.h>
#include <winsock.h>

int main() {
  // Storing the functions' addresses where the compiler cannot drop them
  // makes the linker import them.
  const void* volatile imported = reinterpret_cast<const void*>(&GetSystemMetrics);
  imported = reinterpret_cast<const void*>(&RegOpenKeyExA);
  imported = reinterpret_cast<const void*>(&WSAStartup);
  return imported != nullptr ? 0 : 1;
}
