/*
 * Keeps each row as a shared list of texts plus a length, the row being that list's first length
 * texts. append copies a list into a new shared one of full length, appendPrefix shares a list the
 * caller may still extend, and every read goes through the stored length.
 */
#include "LanguageTable.h"

LanguageTable::LanguageTable(std::initializer_list<QStringList> rows)
{
    for (const QStringList& row : rows)
        append(row);
}

int LanguageTable::size() const
{
    return m_rows.size();
}

bool LanguageTable::isEmpty() const
{
    return m_rows.isEmpty();
}

QStringList LanguageTable::at(int row) const
{
    const Row& entry = m_rows.at(row);
    // mid drops texts the shared list gained later: a list of 5 texts stored with length 3 reads
    // back as 3 texts.
    return entry.texts->mid(0, entry.length);
}

int LanguageTable::rowSize(int row) const
{
    return m_rows.at(row).length;
}

const QString& LanguageTable::text(int row, int position) const
{
    const Row& entry = m_rows.at(row);
    Q_ASSERT(position >= 0 && position < entry.length);
    return entry.texts->at(position);
}

void LanguageTable::append(const QStringList& row)
{
    m_rows.append({std::make_shared<const QStringList>(row), row.size()});
}

LanguageTable& LanguageTable::operator<<(const QStringList& row)
{
    append(row);
    return *this;
}

void LanguageTable::appendPrefix(const std::shared_ptr<const QStringList>& texts, int length)
{
    Q_ASSERT(texts && length >= 0 && length <= texts->size());
    m_rows.append({texts, length});
}

void LanguageTable::removeLast()
{
    m_rows.removeLast();
}

void LanguageTable::clear()
{
    m_rows.clear();
}
