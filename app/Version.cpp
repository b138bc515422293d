namespace app {
const char* Version() { return "0.1"; }
}  // namespace app
