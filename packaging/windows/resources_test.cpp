// The resources of the Windows programs as Windows reads them: the icon MAINICON with its five
// sizes, the version information, and the application manifest. The programs are named in a
// file of lines "PATH<TAB>FILE NAME<TAB>DESCRIPTION" (UTF-8), given as RFLEVEL_RESOURCE_LIST.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Each usable line of the list becomes one parameter, and every test here runs once per listed
// program. The fixture opens the program file purely as data and hands out copies of its resource
// bytes, which the icon and manifest tests take apart. The version test goes through the system's
// version functions instead, which take the path rather than the open module.
struct Program {
  std::string path, file_name, description;
};

std::vector<Program> Programs() {
  std::vector<Program> programs;
  // Binary mode keeps a carriage return before the line feed, so it would end up in the
  // description.
  std::ifstream list(RFLEVEL_RESOURCE_LIST, std::ios::binary);
  std::string line;
  while (std::getline(list, line)) {
    // Without a first tab, a + 1 wraps round to 0 and the second search fails too, so the line is
    // skipped. For "p<TAB>f<TAB>d", a is 1 and b is 3; further tabs stay in the description.
    const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    programs.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return programs;
}

std::wstring Wide(const std::string& bytes) {
  std::wstring text(bytes.size(), L'\0');
  // UTF-16 never needs more units than UTF-8 has bytes, so the buffer suffices. A two-byte letter
  // fills one unit, and the resize drops the other. An empty string makes the call return 0, which
  // leaves the result empty.
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                    text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

class Resources : public testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(Wide(GetParam().path).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << GetParam().path << ": error " << GetLastError();
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp has failed, with the handle still null.
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // Returns a copy of the raw bytes, zeros included. An absent resource and an empty one both give
  // an empty string.
  std::string Resource(LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const char* data = static_cast<const char*>(LockResource(loaded));
    return std::string(data, SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

#pragma pack(push, 2)
// Packing to 2 bytes makes an entry 14 bytes long, as in the resource; default alignment would pad
// it to 16 and misplace every entry after the first.
struct IconDirectoryEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_P(Resources, MainIconHasItsFiveSizesInFullColour) {
  const std::string group = Resource(L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_GE(group.size(), 6u) << "no icon group MAINICON";
  WORD count = 0;
  std::memcpy(&count, group.data() + 4, sizeof count);
  // Five entries need 6 + 5 * 14 = 76 bytes. The exact match keeps the copies in the loop inside
  // the group.
  ASSERT_EQ(group.size(), 6 + count * sizeof(IconDirectoryEntry));
  std::set<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    IconDirectoryEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    // A byte cannot hold 256, so the format stores that width as 0.
    sizes.insert(entry.width == 0 ? 256 : entry.width);
    EXPECT_EQ(entry.bits, 32) << "the " << int{entry.width} << " px image";
    EXPECT_FALSE(Resource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3)).empty());  // RT_ICON
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256}));
  // The system picks each size from the group and makes an icon of it.
  for (int size : {16, 24, 32, 48, 256}) {
    const int id =
        LookupIconIdFromDirectoryEx(reinterpret_cast<PBYTE>(const_cast<char*>(group.data())), TRUE,
                                    size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0) << size << " px";
    std::string image = Resource(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()),
                                          static_cast<DWORD>(image.size()), TRUE, 0x00030000, size,
                                          size, LR_DEFAULTCOLOR);
    EXPECT_NE(icon, nullptr) << size << " px";
    if (icon != nullptr) DestroyIcon(icon);
  }
}

std::wstring VersionString(const std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return L"";
  // The length counts the terminating zero, which is left off; the test for 0 above keeps the
  // subtraction from wrapping.
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST_P(Resources, VersionInformationNamesTheProgramAndItsVersion) {
  const std::wstring path = Wide(GetParam().path);
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG takes the low word first: version 1.2.3 gives 0x00010002 here and 0x00030000 below.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(RFLEVEL_VERSION_MINOR, RFLEVEL_VERSION_MAJOR));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, RFLEVEL_VERSION_PATCH));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(VersionString(info, L"FileDescription"), Wide(GetParam().description));
  EXPECT_EQ(VersionString(info, L"OriginalFilename"), Wide(GetParam().file_name));
  EXPECT_EQ(VersionString(info, L"ProductName"), L"rflevel");
  EXPECT_EQ(VersionString(info, L"ProductVersion"), Wide(RFLEVEL_VERSION));
  EXPECT_EQ(VersionString(info, L"CompanyName"), L"The rflevel developers");
}

TEST_P(Resources, ManifestAsksForTheModernControlsDpiAwarenessAndUtf8) {
  const std::string manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_FALSE(manifest.empty()) << "no application manifest";
  // These are plain substring searches, so spacing and attribute order in the manifest matter.
  for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           ">PerMonitorV2<", ">UTF-8</activeCodePage>",
                           "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Resources, testing::ValuesIn(Programs()),
                         [](const testing::TestParamInfo<Program>& param_info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, and must be
                           // unique: "a-b.exe" and "a_b.exe" would both become "a_b_exe" and
                           // clash.
                           for (char c : param_info.param.file_name)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
