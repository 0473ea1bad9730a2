#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>
#include <memory>

// The rows of one language section; row k holds language k. A row the loader stores may be a prefix
// of a list it goes on filling (a section whose closing element comes again), so such rows share
// their texts instead of each holding a copy: reading stays linear in the file's length.
class LanguageTable
{
public:
    LanguageTable() = default;
    LanguageTable(std::initializer_list<QStringList> rows);

    int size() const;
    bool isEmpty() const;
    // Row k as a list of its own.
    QStringList at(int row) const;
    int rowSize(int row) const;
    // The text at position of row; both must be in range.
    const QString& text(int row, int position) const;

    void append(const QStringList& row);
    LanguageTable& operator<<(const QStringList& row);
    // A row of the first length texts of texts. The list may grow afterwards, only at its end.
    void appendPrefix(const std::shared_ptr<const QStringList>& texts, int length);
    void removeLast();
    void clear();

private:
    struct Row
    {
        std::shared_ptr<const QStringList> texts;
        int length = 0;
    };
    QVector<Row> m_rows;
};
