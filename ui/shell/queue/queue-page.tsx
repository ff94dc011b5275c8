import { Page, PageHeader, Heading, WindowTitle } from "../look";

export function QueuePage() {
  return (
    <Page>
      <WindowTitle parts="queue" />
      <PageHeader>
        <Heading>queue</Heading>
      </PageHeader>
    </Page>
  );
}
