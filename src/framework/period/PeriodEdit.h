#pragma once
#include <cstdint>
#include <vector>

// What the period dialog edits, apart from its window: the first and last
// day, the period code (0 the year, 1-12 a month, 13-16 a quarter, 17 a range
// of its own) and the year, and how its two matrices show the code.
class PeriodEdit {
public:
    // The day that "Alle" ends on (6 February 2040).
    static constexpr int64_t allEndDay = 49710;
    // The quarter matrix: 0 the year, 1-4 the quarters, 5 everything.
    static constexpr int quarterAllRow = 5;

    // A year below 1904 becomes this year. The years offered run from the
    // earliest of the data's first day (0: none), the given year and this
    // year, to next year, as far as day numbers reach (1904 to 2083).
    PeriodEdit(int64_t start, int64_t end, int64_t code, int64_t year, int64_t today, int64_t earliestDataDay);

    int64_t start() const { return start_; }
    int64_t end() const { return end_; }
    int code() const { return code_; }
    int year() const { return year_; }
    const std::vector<int>& years() const { return years_; }

    // The actions of the matrices and the year pop-up (the dates follow the
    // code and the year; the year and a range of its own give the whole year).
    void chooseMonth(int row);
    void chooseQuarter(int row);  // the "everything" row changes nothing here
    void chooseYear(int year);
    // A date picker was changed by hand: a range of its own.
    void changeDates(int64_t start, int64_t end);
    // "Heute": today, or (Alt) the last twelve months up to today.
    void today(int64_t today, bool lastTwelveMonths);
    // "Alle": day 0 to allEndDay.
    void all();

    // Which rows the matrices select (-1: none).
    struct Matrix {
        int monthRow = -1;
        int quarterRow = -1;
        friend bool operator==(const Matrix&, const Matrix&) = default;
    };
    Matrix matrix() const;

private:
    void calcDates();

    int64_t start_, end_;
    int code_;
    int year_;
    std::vector<int> years_;
};

