#pragma once
// Key states fed directly, as a frame would see them; installed for as long as it lives.
#include "app/KeyInput.h"

#include <set>

class FakeKeys : public KeyInput {
public:
    FakeKeys() { setKeyInput(this); }
    ~FakeKeys() override { setKeyInput(nullptr); }
    FakeKeys(const FakeKeys&) = delete;
    FakeKeys& operator=(const FakeKeys&) = delete;

    bool held(int key) const override { return keys.count(key) > 0; }
    double wheelPosition() const override { return wheel; }

    std::set<int> keys;
    double wheel = 0.0;
};
