#pragma once
// The busy pointer while a command blocks the dialog's thread, so the user knows the window is
// working. A message box in the middle of the command gets the normal pointer back for as long
// as it shows (Pause).

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    class Pause {
    public:
        explicit Pause(BusyCursor *busy);
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        BusyCursor *m_busy;
    };

private:
    void Set();
    void Restore();

    bool m_set = false;
};
