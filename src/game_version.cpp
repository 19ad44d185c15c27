// Anchors the game library so that it always has at least one object file.
namespace nl::game {
const char* library_name() { return "nitrolane"; }
}  // namespace nl::game
