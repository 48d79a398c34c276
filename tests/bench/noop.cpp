// The benchmark's baseline: a program that does nothing, built by the same
// toolchain and with the same runtime and link options as Tessary.exe, so
// that its run time under Wine is the cost of starting and ending a process.
int main() {
  return 0;
}
