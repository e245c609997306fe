/*
 * Keeps at most one override cursor per object on Qt's stack: m_set turns a repeated Set or
 * Restore into nothing, so pauses and the destructor stay balanced.
 */
#include "BusyCursor.h"

#include <QApplication>
#include <QCursor>

BusyCursor::BusyCursor()
{
    Set();
}

BusyCursor::~BusyCursor()
{
    Restore();
}

void BusyCursor::Set()
{
    if (!m_set) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_set = true;
    }
}

void BusyCursor::Restore()
{
    if (m_set) {
        QApplication::restoreOverrideCursor();
        m_set = false;
    }
}

BusyCursor::Pause::Pause(BusyCursor *busy) : m_busy(busy)
{
    if (m_busy)
        m_busy->Restore();
}

BusyCursor::Pause::~Pause()
{
    if (m_busy)
        m_busy->Set();
}
