#pragma once

#include <QString>

#include <optional>

class QIODevice;

// The second-instance notice's texts from a language file (root Total, section EXEIsRun), read without the
// language tables, which do not exist yet when a second start shows the notice. Each text is that of the
// last section holding it; one the file does not give stays empty, and the notice keeps its own.
struct SecondInstanceTexts
{
    std::optional<QString> label;
    std::optional<QString> button;      // NewHong
    std::optional<QString> selectFirst; // label_2
    std::optional<QString> stopFirst;   // PleaseStop
    std::optional<QString> notKept;     // NotKept
    std::optional<QString> saveFail;    // SaveFail
    std::optional<QString> renameFail;  // RenameFail
    std::optional<QString> createFail;  // CreateFail
    std::optional<QString> deleteFail;  // DeleteFail
    std::optional<QString> setAside;    // SetAside
    std::optional<QString> leftOut;     // LeftOut

    // A reader error ends the reading and keeps the texts read before it.
    static SecondInstanceTexts Read(QIODevice& file);
};
