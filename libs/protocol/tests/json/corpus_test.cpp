// The standard JSON parsing corpus: y_ files must be accepted, n_ files refused, i_ files must not crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "json/json.hpp"

namespace fs = std::filesystem;
namespace pj = protocol::json;

namespace {

fs::path corpus_dir() {
    std::vector<fs::path> candidates;
    if (const char* src = std::getenv("PELMOSET_SOURCE_DIR"))
        candidates.push_back(fs::path(src) / ".." / "shared" / "data" / "json-test-suite");
    candidates.push_back("/work/shared/data/json-test-suite");
    for (const fs::path& c : candidates)
        if (fs::is_directory(c / "test_parsing")) return c / "test_parsing";
    return {};
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether the text is one well-formed JSON value, by the skipping scanner.
bool scans(std::string_view text) {
    try {
        pj::Reader reader(text);
        reader.skip_value();
        reader.finish();
        return true;
    } catch (const pj::Error&) {
        return false;
    }
}

}  // namespace

TEST(JsonCorpus, AcceptsAndRefusesAsJsonRequires) {
    fs::path dir = corpus_dir();
    if (dir.empty()) GTEST_SKIP() << "JSON test corpus not found";
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        std::string text = slurp(entry.path());
        auto tree = pj::read_body_from_bytes<pj::Value>(text);
        bool scanned = scans(text);
        ++seen;
        if (name.starts_with("y_")) {
            EXPECT_TRUE(tree.ok()) << name << ": " << tree.error().text();
            EXPECT_TRUE(scanned) << name;
            if (tree.ok()) {
                // What is read is written back as text that reads the same.
                auto again = pj::read_body_from_str<pj::Value>(pj::to_text(*tree));
                ASSERT_TRUE(again.ok()) << name;
                EXPECT_EQ(pj::to_text(*again), pj::to_text(*tree)) << name;
            }
        } else if (name.starts_with("n_")) {
            EXPECT_FALSE(tree.ok()) << name;
            EXPECT_FALSE(scanned) << name;
        }
    }
    EXPECT_GT(seen, 300);
}

TEST(JsonCorpus, HostileInputsNeverCrash) {
    std::string brackets(10 * 1024 * 1024, '[');
    auto tree = pj::read_body_from_str<pj::Value>(brackets);
    ASSERT_FALSE(tree.ok());
    EXPECT_EQ(tree.error().message(), "recursion limit exceeded");
    EXPECT_FALSE(scans(brackets));
    std::string objects;
    for (int i = 0; i < 200000; ++i) objects += "{\"a\":";
    EXPECT_FALSE(scans(objects));

    std::mt19937 rng(7);
    std::string alphabet = "[]{}\",:0123456789-+.eEtruefalsn \\u\x80\xff";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        std::size_t len = rng() % 64;
        for (std::size_t i = 0; i < len; ++i)
            text += (round % 2) ? static_cast<char>(rng() & 0xff) : alphabet[rng() % alphabet.size()];
        auto v = pj::read_body_from_str<pj::Value>(text);
        EXPECT_EQ(v.ok(), scans(text)) << text;
    }
}
