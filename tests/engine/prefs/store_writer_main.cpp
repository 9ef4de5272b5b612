// Writes to a store until it is killed, for the crash test in key_value_store_test.cpp.
//
//   store_writer <store file> <first sequence number>
//
// Prints "ready" once the store is open, then for seq = first, first + 1, ... writes key
// "k<seq % 50>": seq % 3 == 0 the int seq, 1 the float seq, 2 the string "k<i>:#<seq>" followed
// by (seq % 7) * 700 dots, so some values spill over several pages.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "engine/prefs/key_value_store.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_writer <store file> <first sequence number>\n");
        return 2;
    }
    try {
        auto store = engine::KeyValueStore::Open(argv[1]);
        if (store->MovedAsideTo()) {
            std::fprintf(stderr, "store_writer: the store was unreadable\n");
            return 3;
        }
        std::fputs("ready\n", stdout);
        std::fflush(stdout);

        // Stops on its own in case the test that should kill it has died.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (long seq = std::stol(argv[2]); std::chrono::steady_clock::now() < deadline; ++seq) {
            const std::string key = "k" + std::to_string(seq % 50);
            switch (seq % 3) {
                case 0:
                    store->SetInt(key, static_cast<int>(seq));
                    break;
                case 1:
                    store->SetFloat(key, static_cast<float>(seq));
                    break;
                default:
                    store->SetString(key, key + ":#" + std::to_string(seq) +
                                              std::string(static_cast<std::size_t>(seq % 7) * 700, '.'));
                    break;
            }
            if (store->PendingWrites() != 0) {
                std::fprintf(stderr, "store_writer: a write failed\n");
                return 4;
            }
        }
        return 5;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "store_writer: %s\n", e.what());
        return 6;
    }
}
