// The window's keys by the names the game and the driver use.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <string>

#include "platform/window/Window.h"

namespace {

// Runs a table of key and modifier pairs through Desktop::KeyName and compares each result with
// the name expected. Keypad Enter and keypad digits share the names of their main-keyboard twins,
// Control changes the name of Z but not that of U, and a key without a name gives an empty string.
TEST(KeyName, GlfwKeysAreNamedAsTheDriverNamesThem) {
    struct Case {
        int key;
        int mods;
        const char* name;
    };
    const Case cases[] = {
        {GLFW_KEY_SPACE, 0, "Space"},         {GLFW_KEY_ENTER, 0, "Enter"},     {GLFW_KEY_KP_ENTER, 0, "Enter"},
        {GLFW_KEY_ESCAPE, 0, "Escape"},       {GLFW_KEY_BACKSPACE, 0, "Backspace"},
        {GLFW_KEY_LEFT, 0, "Left"},           {GLFW_KEY_RIGHT, 0, "Right"},     {GLFW_KEY_UP, 0, "Up"},
        {GLFW_KEY_DOWN, 0, "Down"},           {GLFW_KEY_0, 0, "0"},             {GLFW_KEY_9, 0, "9"},
        {GLFW_KEY_KP_0, 0, "0"},              {GLFW_KEY_KP_7, 0, "7"},
        {GLFW_KEY_Z, GLFW_MOD_CONTROL, "Ctrl+Z"}, {GLFW_KEY_Z, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, "Ctrl+Z"},
        {GLFW_KEY_Z, 0, "Z"},                 {GLFW_KEY_U, 0, "U"},             {GLFW_KEY_U, GLFW_MOD_CONTROL, "U"},
        {GLFW_KEY_F1, 0, ""},                 {GLFW_KEY_TAB, 0, ""},            {GLFW_KEY_UNKNOWN, 0, ""},
    };
    // The rows carry no label, so a failure prints the key and modifier numbers to find the row
    // by.
    for (const Case& c : cases) EXPECT_EQ(Desktop::KeyName(c.key, c.mods), c.name) << "key " << c.key << " mods " << c.mods;
}

}  // namespace
