// The two configuration assets ("广告参数SO", "特殊屏蔽SO"), read from a file by AdConfigAssets;
// every record of a file that loads must also write its wire form.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "ads/AdConfigAssets.h"
#include "engine/Assets.h"
#include "fuzz/FuzzHost.h"

using Vessa::AdFrame::AdConfigAssets;

namespace {

std::filesystem::path AssetsDir() {
  // The process id in the name keeps fuzz processes running side by side from overwriting each
  // other's files.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("drive-fuzz-assets-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

void Write(const std::filesystem::path& file, std::string_view bytes) {
  // Truncation drops the tail of a longer previous input, and the stream closes on return, so the
  // loaders find the complete bytes on disk.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FuzzHost::Get();
  static const std::filesystem::path dir = AssetsDir();
  // Has to follow Get(), whose first call constructs the host and points the asset root at the
  // shipped assets.
  engine::Assets::SetRoot(dir);
  const std::string_view text = fuzzing::AsText(data, size);
  // The same bytes go under both names, so each input exercises both loaders.
  Write(dir / (std::string(AdConfigAssets::kAdParamAsset) + ".json"), text);
  Write(dir / (std::string(AdConfigAssets::kSelectedDatesAsset) + ".json"), text);
  if (auto params = AdConfigAssets::LoadAdParams()) {
    // The text is discarded: serializing is run only for failures it may provoke.
    for (const auto& record : params->adParams) (void)AdConfigAssets::ToJsonText(record);
    (void)params->GetAdParam();
  }
  (void)AdConfigAssets::LoadSelectedDates();
  return 0;
}
