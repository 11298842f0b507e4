#pragma once
// The game in words, for a screen reader (GameExtras.keyboard): the page puts each sentence into
// a live region, the driver's `spoken` answers them. Said in plain words, tubes numbered as the
// digit keys number them (the first shown tube is 1), colours by their palette names:
//   a level starts   "Level 5. Tube 1: red, blue, blue. Tube 2: empty. Balls are listed from the top."
//   a lift           "Blue lifted from tube 3."  /  "Blue put back in tube 3."
//   a move           "Blue from tube 3 to tube 5."
//   an undo          "Undo: blue back to tube 3."
//   a refused drop   "Tube 5 does not take blue."
//   the hint         "Hint: take from tube 3." / "Hint: drop on tube 5." / "Hint: no way to win
//                    from here. Undo 2 moves."
//   the boosters     "Extra tube: tube 6, empty." / "Every pink ball is gone."
//   the win          "Level 5 won in 23 moves."
//   the play screen's notes, as they show ("Nothing to undo.")
// It watches the board after each frame's steps, so whatever made the change (a tap, a key, a
// button, the driver) is said the same way.

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

class GroupGamePlayUI;
class HintSprite;
class LevelSprite;

namespace app {

// The palette's name of a colour id (docs/palette.md, in the order of ballColors).
std::string ColourName(int colourId);

struct SceneHandles;

class BoardSpeech : public Engine::Cloneable<BoardSpeech> {
public:
    LevelSprite* board = nullptr;
    HintSprite* hint = nullptr;
    GroupGamePlayUI* playScreen = nullptr;  // its notes

    // The sentences said since the last call, oldest first.
    std::vector<std::string> Take();

protected:
    void OnGUI() override;

private:
    void Say(std::string sentence);
    int Spoken(int tubeIndex);  // the tube's number as said, 0 when it is hidden
    std::string Board(int level);

    std::vector<std::string> m_Said;
    int m_Loads = -1;
    int m_Level = 0;
    std::vector<std::pair<int, int>> m_History;
    int m_Lifted = -1;        // the tube whose ball was lifted at the last look
    int m_LiftedColour = -1;
    std::vector<int> m_Shaking;
    int m_Balls = 0;
    bool m_Bonus = false;
    bool m_Won = false;
    int m_HintStep = -1;
    int m_HintTube = -1;
    bool m_HintUndo = false;
    bool m_Note = false;
    std::string m_NoteText;
};

// The component on a root of its own, watching the scene's board and hint.
BoardSpeech* BuildBoardSpeech(const SceneHandles& scene);

}  // namespace app
