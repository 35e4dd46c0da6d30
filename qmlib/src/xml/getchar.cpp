/*
 * Character sources over a stdio file and a memory buffer, which give bytes as 0 to 255 and -1 at
 * the end.
 */
#include "xml/getcharfile.h"
#include "xml/getcharstring.h"

TGetCharFile::TGetCharFile(FILE* file) : m_file(file), m_back(), m_backCount(0) {}

TGetCharFile::~TGetCharFile()
{
    if (m_file)
        std::fclose(m_file);
}

int TGetCharFile::DoGetChar()
{
    if (!m_file)
        return -1;
    // Pushed-back bytes come out last in, first out, before the file is read again.
    if (m_backCount > 0)
        return m_back[--m_backCount];
    const int c = std::fgetc(m_file);
    return c == EOF ? -1 : c;
}

int TGetCharFile::UngetChar(int c)
{
    if (!m_file || c < 0 || c > 255 || m_backCount >= kPushBack)
        return -1;
    m_back[m_backCount++] = static_cast<unsigned char>(c);
    return c;
}

TGetCharString::TGetCharString(const char* data, int size)
    : m_data(data), m_index(0), m_size(data && size > 0 ? size : 0)
{
}

int TGetCharString::DoGetChar()
{
    if (m_index >= m_size)
        return -1;
    return static_cast<unsigned char>(m_data[m_index++]);
}

int TGetCharString::UngetChar(int c)
{
    if (m_index <= 0)
        return -1;
    // Only the index moves: the next read gives the buffer's own byte, whatever c was.
    --m_index;
    return c;
}
