/*
 * Hands out numbered tickets: under the lock each new ticket replaces the current one and becomes
 * the newest.
 */
#include "search/run/search_ticket.h"

#include <utility>

std::shared_ptr<SearchTicket> SearchTickets::take() {
  std::shared_ptr<SearchTicket> overtaken;
  std::shared_ptr<SearchTicket> ticket;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ticket = std::make_shared<SearchTicket>(newest_.load() + 1);
    overtaken = std::exchange(current_, ticket);
    newest_.store(ticket->number);
  }
  // The replaced ticket is stopped after the lock is released.
  if (overtaken) overtaken->stale.stop();
  return ticket;
}
