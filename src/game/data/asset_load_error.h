#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace marchbrute {

// One fault found in the authored data: the file, the place in it as a JSON pointer ("" is the
// whole document) and what is wrong, in words an author can act on.
struct AssetFault {
    std::string file;
    std::string pointer;
    std::string message;

    // "pieces/chess.json at /ChessKnight/moves/2: ..." (or "... at the top level: ...").
    std::string ToString() const;
    bool operator==(const AssetFault&) const = default;
};

// Thrown when the authored data cannot be loaded. It carries every fault found in the pass that
// stopped the load, in the order they were found; what() lists them one per line.
class AssetLoadError : public std::runtime_error {
  public:
    explicit AssetLoadError(std::vector<AssetFault> faults);

    const std::vector<AssetFault>& Faults() const { return faults_; }

  private:
    std::vector<AssetFault> faults_;
};

}  // namespace marchbrute
