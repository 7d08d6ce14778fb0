#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// A report for printing and filing, written with QPdfWriter: A4 landscape, a title and a
// subtitle on the first page, then the sections in order. Each section has a heading, an
// optional picture (scaled to fit the page, never stretched; smaller where that keeps a short
// table beside it on the page) and an optional table; a table longer than a page goes on over
// the next pages with its header repeated, and so does a row taller than the room left. At the
// foot of every page: "หน้า n / m" and the date printed, in the Buddhist era. The Thai font is
// embedded, so the text can be searched and copied out of the file. Needs a QGuiApplication.
class PdfReport {
public:
    struct Table {
        QStringList header;
        QList<QStringList> rows;
    };
    struct Section {
        QString heading;
        QImage picture;
        Table table;
    };

    PdfReport(const QString& title, const QString& subtitle);

    void addSection(const Section& section);

    // Writes the file; on failure returns false with the reason in *error.
    bool write(const QString& path, QString* error);

    // The pages of the last write (0 before one).
    int pageCount() const { return m_pageCount; }

private:
    QString m_title;
    QString m_subtitle;
    QList<Section> m_sections;
    int m_pageCount = 0;
};
